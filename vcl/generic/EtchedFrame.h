// A group box's frame and caption, for a toolkit that draws no classic
// etched edge (vcl/PortTraits.h): the frame runs through the middle of the
// caption line, an etched edge of lines one device pixel wide at any
// resolution, and the caption sits on it from 8 px in, on the group's colour.
#pragma once

#include "vcl/System.h"

#include <array>

namespace vcl::generic {

/// One line of the edge, in the units the port paints in; `highlight` says
/// which of the two classic 3-D colours fills it: the button highlight
/// (white) or the button shadow (grey, 128).
struct EdgeLine
{
    double left, top, width, height;
    bool highlight;
};

/// The edge of a group `width` by `height` whose caption line is
/// `lineHeight` high, with `pixel` the size of one device pixel: on the top
/// and left a shadow line outside a highlight line, on the bottom and right
/// a highlight line outside a shadow line, in the order to fill them, which
/// gives the corners the classic edge has.
std::array<EdgeLine, 8> EtchedEdge(double width, double height, int lineHeight, double pixel);

/// Where the caption is drawn in a group `width` wide: `inset` in from each
/// side, a caption line high, at the top.
TRect CaptionRect(int width, int lineHeight, int inset);

} // namespace vcl::generic
