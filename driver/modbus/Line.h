// A serial line's settings: the device and how its bytes are framed. Every
// unit listed on the same device shares one line, so these belong to the
// line, not to a unit.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qelmodbus {

struct Line
{
    std::string device{}; // as listed: an absolute path, opened as it is, links followed
    std::uint32_t baud = 9600;
    std::uint8_t dataBits = 8;
    char parity = 'N'; // N, E or O
    std::uint8_t stopBits = 1;
    bool rs485 = false;               // switch the port into RS-485 mode after it opens
    std::chrono::milliseconds gap{0}; // quiet time between a reply and the next request

    /// "9600 8N1", with ", RS-485" and ", gap N ms" when set: how messages
    /// name a line's settings.
    std::string Format() const;
    bool operator==(const Line&) const = default;
};

/// The silence that ends a frame at `baud`, as units tell frames apart: 3.5
/// characters of 11 bits, and 1.75 ms above 19200 baud, where the character
/// time no longer bounds a unit's frame timer.
std::chrono::microseconds FrameSilence(std::uint32_t baud);

/// Whether a serial port can be set to `baud`: the rates termios names, on
/// Windows too, so that an entry means the same on both.
bool IsBaudRate(std::uint32_t baud);

#ifndef _WIN32
/// termios's speed for `baud` (B9600 for 9600), or 0 for none.
unsigned SpeedOf(std::uint32_t baud);
#endif

} // namespace qelmodbus
