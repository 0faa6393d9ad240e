// Colours as the form description stores them.
#pragma once

#include <QColor>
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

/// The colour a TColor stands for; system colours come from the
/// application's palette. Throws std::invalid_argument for a system colour the
/// panel does not use.
QColor ToQColor(TColor color);

} // namespace vcl
