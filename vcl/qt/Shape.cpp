#include "vcl/qt/Shape.h"

#include "vcl/ShapeGeometry.h"

#include <QBitmap>
#include <QPaintEvent>
#include <QPainter>
#include <map>
#include <utility>

namespace vcl::qt {

Shape::Shape(TShape* shape, QWidget* parent)
    : QWidget(parent), Native(shape), shape_(shape), figure_(shape->Shape()),
      brush_(shape->BrushColor())
{
    // Transparent around the figure, so the shape beneath (a shadow) shows.
    setAttribute(Qt::WA_NoSystemBackground);
}

void Shape::Changed()
{
    if (figure_ != shape_->Shape()) {
        figure_ = shape_->Shape();
        // A widget not shown yet gets its size in a resize event when it is
        // shown, and its mask then: one made now would be for a size it may
        // never have.
        if (!testAttribute(Qt::WA_PendingResizeEvent))
            UpdateMask();
        update();
    }
    if (brush_ != shape_->BrushColor()) {
        brush_ = shape_->BrushColor();
        // Only the inside of a masked circle changes colour; the outline and
        // whatever shows around the circle stay as they are.
        update(interior_.isEmpty() ? QRegion(CircleRect()) : interior_);
    }
}

QRect Shape::CircleRect() const
{
    const TRect r = FigureRect(figure_, {0, 0, width(), height()});
    return QRect(r.Left, r.Top, r.Width, r.Height);
}

void Shape::resizeEvent(QResizeEvent*)
{
    UpdateMask();
}

bool Shape::event(QEvent* event)
{
    // A window moved to another screen may have another pixel ratio.
    if (event->type() == QEvent::ScreenChangeInternal)
        UpdateMask();
    return QWidget::event(event);
}

namespace {
struct CircleRegions
{
    QRegion figure;   // every pixel the outline and the brush cover
    QRegion interior; // the brush's pixels inside the outline
};

// The pixels of the circle paintEvent draws in a widget of that size, found by
// drawing it exactly so: once with outline and brush, once with the outline
// alone. Kept per size, as a form's circles come in a few sizes only.
const CircleRegions& CircleRegionsFor(QSize size, QRect circle)
{
    static std::map<std::pair<int, int>, CircleRegions> known;
    const auto key = std::pair(size.width(), size.height());
    if (const auto it = known.find(key); it != known.end())
        return it->second;
    if (known.size() >= 16)
        known.clear();
    const auto pixels = [&](Qt::GlobalColor brush) {
        QBitmap bits(size);
        bits.fill(Qt::color0);
        QPainter painter(&bits);
        painter.setPen(Qt::color1);
        painter.setBrush(brush);
        painter.drawEllipse(circle.adjusted(0, 0, -1, -1));
        painter.end();
        return QRegion(bits);
    };
    const QRegion figure = pixels(Qt::color1);
    return known[key] = {figure, figure - pixels(Qt::color0)};
}
} // namespace

// A circle claims only the pixels its outline and brush cover, and covers all
// of them itself: the parent and the shadow beneath are then never repainted
// for it, so a colour change repaints just the inside of that circle. Pixels
// of a mask are logical ones, exact only at a pixel ratio of 1; elsewhere the
// circle stays a transparent rectangle over its parent.
void Shape::UpdateMask()
{
    const bool masked =
        figure_ == TShapeType::stCircle && !size().isEmpty() && devicePixelRatio() == 1;
    if (masked && maskSize_ == size())
        return;
    interior_ = QRegion();
    maskSize_ = QSize();
    if (!masked) {
        clearMask();
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        return;
    }
    const CircleRegions& regions = CircleRegionsFor(size(), CircleRect());
    interior_ = regions.interior;
    maskSize_ = size();
    setMask(regions.figure);
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void Shape::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!interior_.isEmpty()) {
        // Masked: the painter is clipped to the figure, so two fills draw it:
        // black where the outline runs, the brush inside.
        if (event->region() != interior_)
            painter.fillRect(rect(), Qt::black);
        painter.setClipRegion(interior_, Qt::IntersectClip);
        painter.fillRect(rect(), ToQColor(brush_));
        return;
    }
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(brush_));
    // Qt outlines one pixel beyond the rectangle's width; the figure's right
    // and bottom edges are exclusive.
    const QRect r = CircleRect().adjusted(0, 0, -1, -1);
    if (figure_ == TShapeType::stCircle)
        painter.drawEllipse(r);
    else
        painter.drawRect(r);
}

} // namespace vcl::qt
