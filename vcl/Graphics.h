// Colours as the form description stores them. Shared: every port turns a
// TColor into its own colour type (see ColorToRGB).
#pragma once

#include <cstdint>

namespace vcl {

/// 0x00BBGGRR (red in the lowest byte); with the top bit set, the low byte
/// names a system colour instead.
using TColor = std::uint32_t;

constexpr TColor clBlack = 0x00000000;
constexpr TColor clGray = 0x00808080;
constexpr TColor clSilver = 0x00C0C0C0;
constexpr TColor clRed = 0x000000FF;
constexpr TColor clLime = 0x0000FF00;
constexpr TColor clYellow = 0x0000FFFF;
constexpr TColor clBlue = 0x00FF0000;
constexpr TColor clWhite = 0x00FFFFFF;
constexpr TColor clWindowText = 0x80000008;

/// The system colours the panel uses, by the low byte of their TColor.
enum class SystemColor : std::uint8_t { WindowText = 8 };

constexpr bool IsSystemColor(TColor color)
{
    return (color & 0x80000000u) != 0;
}

/// One colour as red, green and blue, 0-255 each.
struct RGB
{
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const RGB&) const = default;
};

/// The red, green and blue of a colour that is not a system colour.
constexpr RGB ToRGB(TColor color)
{
    return {int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF)};
}

/// The system colour a TColor names. Throws std::invalid_argument for one
/// that is no system colour, or one the panel does not use: every port
/// resolves the same few.
SystemColor SystemColorOf(TColor color);

} // namespace vcl
