/*
 * Scales layout from 96 per inch in integers, all through ScalePixels so that edges and outline
 * round alike.
 */
#include "vcl/ShapeGeometry.h"

#include <algorithm>

namespace vcl {

int ScalePixels(int pixels, int perInch)
{
    const long long scaled = (long long)(pixels < 0 ? -pixels : pixels) * perInch;
    // Rounds the magnitude, since division truncates toward zero: 5 at 144 gives 768 / 96 = 8, and
    // -5 gives -8.
    const int rounded = int((scaled + 48) / 96);
    return pixels < 0 ? -rounded : rounded;
}

TRect ScaleBounds(TRect bounds, int perInch)
{
    const int left = ScalePixels(bounds.Left, perInch);
    const int top = ScalePixels(bounds.Top, perInch);
    // Width is the distance between rounded edges: Left 1, Width 1 at 144 gives edges 2 and 3, so
    // 1, not 2.
    return {left, top, ScalePixels(bounds.Left + bounds.Width, perInch) - left,
            ScalePixels(bounds.Top + bounds.Height, perInch) - top};
}

TRect FigureRect(TShapeType figure, TRect bounds)
{
    if (figure != TShapeType::stCircle)
        return bounds;
    const int side = std::min(bounds.Width, bounds.Height);
    return {bounds.Left + (bounds.Width - side) / 2, bounds.Top + (bounds.Height - side) / 2, side,
            side};
}

int OutlineWidth(int perInch)
{
    return std::max(ScalePixels(1, perInch), 1);
}

} // namespace vcl
