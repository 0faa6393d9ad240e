// Where a shape's figure lies and how wide its outline is, in the pixels a
// port paints with, at any resolution.
#pragma once

#include "vcl/ShapeTypes.h"
#include "vcl/System.h"

namespace vcl {

/// `pixels` at 96 per inch (100 %) scaled to `perInch`, rounded to the
/// nearest, a half away from zero.
int ScalePixels(int pixels, int perInch);

/// Bounds at 96 per inch scaled to `perInch`: each edge on its own, so that
/// controls that meet at 100 % still meet.
TRect ScaleBounds(TRect bounds, int perInch);

/// Where `figure` is drawn in `bounds` (right and bottom edges exclusive): a
/// rectangle fills them; a circle's diameter is the shorter side, centred
/// along the longer one (a pixel left over goes to the right or bottom).
TRect FigureRect(TShapeType figure, TRect bounds);

/// The outline's width in pixels at `perInch`: one at 96, scaled, never
/// less than one.
int OutlineWidth(int perInch);

} // namespace vcl
