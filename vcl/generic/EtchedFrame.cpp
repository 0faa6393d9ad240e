/*
 * Computes, from sizes alone, the eight filled lines of a group box's etched frame and the strip
 * its caption takes; nothing is drawn or stored here.
 */
#include "vcl/generic/EtchedFrame.h"

namespace vcl::generic {

std::array<EdgeLine, 8> EtchedEdge(double width, double height, int lineHeight, double px)
{
    // Integer division: a 13-high caption line gives t = 6.
    const double t = lineHeight / 2, w = width, h = height - t;
    return {{
        {0, t, w, px, false},
        {0, t, px, h, false},
        {0, t + h - px, w, px, true},
        {w - px, t, px, h, true},
        {px, t + px, w - 2 * px, px, true},
        {px, t + px, px, h - 2 * px, true},
        {px, t + h - 2 * px, w - 2 * px, px, false},
        {w - 2 * px, t + px, px, h - 2 * px, false},
    }};
}

TRect CaptionRect(int width, int lineHeight, int inset)
{
    return {inset, 0, width - 2 * inset, lineHeight};
}

} // namespace vcl::generic
