/*
 * Keeps a shape's figure and brush colour, asks the peer to repaint only after a real change, and
 * looks up what the current colour means.
 */
#include "vcl/Shape.h"

#include "vcl/Port.h"

namespace vcl {

void TShape::SetShape(TShapeType shape)
{
    if (shape_ == shape)
        return;
    // Stored before Invalidate, so a peer that repaints reads the new figure.
    shape_ = shape;
    if (Peer() != nullptr)
        Peer()->Invalidate();
}

void TShape::SetBrushColor(TColor color)
{
    if (brush_ == color)
        return;
    brush_ = color;
    if (Peer() != nullptr)
        Peer()->Invalidate();
}

const ColorMeaning* TShape::Meaning() const
{
    for (const ColorMeaning& meaning : accessibleValues_) {
        if (meaning.color == brush_)
            return &meaning;
    }
    return nullptr;
}

} // namespace vcl
