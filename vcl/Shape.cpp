#include "vcl/Shape.h"

#include <QPainter>
#include <algorithm>

namespace vcl {

TShape::TShape(QWidget* parent) : QWidget(parent)
{
    // Transparent around the figure, so the shape beneath (a shadow) shows.
    setAttribute(Qt::WA_NoSystemBackground);
}

void TShape::SetShape(TShapeType shape)
{
    if (shape_ == shape)
        return;
    shape_ = shape;
    update();
}

void TShape::SetBrushColor(TColor color)
{
    if (brush_ == color)
        return;
    brush_ = color;
    update(CircleRect());
    emit brushColorChanged(color);
}

QRect TShape::CircleRect() const
{
    if (shape_ == TShapeType::stRectangle)
        return rect();
    const int side = std::min(width(), height());
    return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

void TShape::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(ToQColor(brush_));
    // Qt outlines one pixel beyond the rectangle's width; the figure's right
    // and bottom edges are exclusive.
    const QRect r = CircleRect().adjusted(0, 0, -1, -1);
    if (shape_ == TShapeType::stCircle)
        painter.drawEllipse(r);
    else
        painter.drawRect(r);
}

} // namespace vcl
