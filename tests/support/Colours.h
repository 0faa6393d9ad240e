// The 16 indicators' colours as one value, to compare a whole reading at once.
#pragma once

#include "vcl/Graphics.h"

#include <array>
#include <cstdint>

using Colours = std::array<vcl::TColor, 16>;

/// Red for each 1 bit of `word`, black for each 0 bit.
inline Colours ColoursOf(std::uint16_t word)
{
    Colours colours{};
    for (int n = 0; n < 16; ++n)
        colours[n] = ((word >> n) & 1) ? vcl::clRed : vcl::clBlack;
    return colours;
}

inline Colours AllOf(vcl::TColor colour)
{
    Colours colours{};
    colours.fill(colour);
    return colours;
}
