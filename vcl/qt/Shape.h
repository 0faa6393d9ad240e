// The Qt widget of a TShape (vcl/Shape.h). A changed brush colour schedules an
// update of the circle's inside alone (Changed), and Qt's next paint pass
// calls paintEvent, which fills just that region.
#pragma once

#include "vcl/Shape.h"
#include "vcl/qt/Native.h"

#include <QRegion>
#include <QWidget>

namespace vcl::qt {

class Shape : public QWidget, public Native
{
    Q_OBJECT
public:
    Shape(TShape* shape, QWidget* parent);

    /// The control it draws: its figure, colour and what the colour means.
    const TShape& Control() const { return *shape_; }

    /// The circle's bounds in the widget, in logical pixels (right and bottom
    /// edges exclusive).
    QRect CircleRect() const;

    /// The control's figure or colour changed: repaints what changed.
    void Changed();

signals:
    /// What a screen reader must be told (ControlPeer::Announce).
    void announced(bool checked, bool description);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateMask();

    const TShape* shape_;
    // What was last drawn, to tell what changed.
    TShapeType figure_;
    TColor brush_;
    // A circle's pixels inside its outline while it is masked (see UpdateMask).
    QRegion interior_;
    QSize maskSize_;
};

} // namespace vcl::qt
