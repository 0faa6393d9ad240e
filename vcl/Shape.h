// A geometric shape painted over its parent, with a brush colour that shows a
// state. Only the circle is needed: its diameter is the shorter side of the
// rectangle, centred along the longer side, outlined by a 1 px black pen.
//
// How a poll tick becomes a repaint: the panel's Timer1Timer (panel/Unit1.h)
// sets each input indicator's BrushColor. An unchanged colour schedules
// nothing; a changed one schedules an update of the circle's inside alone
// (SetBrushColor), and Qt's next paint pass calls paintEvent, which fills
// just that region.
#pragma once

#include "vcl/Graphics.h"
#include "vcl/ShapeTypes.h"
#include "vcl/System.h"

#include <QRegion>
#include <QWidget>
#include <utility>

namespace vcl {

class TShape : public QWidget, public TTagged
{
    Q_OBJECT
public:
    explicit TShape(QWidget* parent = nullptr);

    TShapeType Shape() const { return shape_; }
    void SetShape(TShapeType shape);

    TColor BrushColor() const { return brush_; }
    /// Repaints with the new colour; setting the colour it already has
    /// schedules no repaint.
    void SetBrushColor(TColor color);

    /// The circle's bounds in the widget, in logical pixels (right and bottom
    /// edges exclusive).
    QRect CircleRect() const;

    /// What its colours mean to a screen reader (see ShapeAccessible.h).
    /// Looked up only when a screen reader asks, so painting costs nothing more.
    const ColorWords& AccessibleValues() const { return accessibleValues_; }
    void SetAccessibleValues(ColorWords words) { accessibleValues_ = std::move(words); }

signals:
    void brushColorChanged(vcl::TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void UpdateMask();

    TShapeType shape_ = TShapeType::stRectangle;
    TColor brush_ = 0x00FFFFFF; // white, the platform's default brush
    // A circle's pixels inside its outline while it is masked (see UpdateMask).
    QRegion interior_;
    QSize maskSize_;
    ColorWords accessibleValues_;
};

} // namespace vcl
