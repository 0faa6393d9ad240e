/*
 * Turns a line's settings into what the serial code needs: the termios speed, the silence between
 * frames and a text for messages. IsBaudRate and SpeedOf search the same table of rates, so where
 * termios exists a rate accepted by one has a speed in the other.
 */
#include "Line.h"

#include <algorithm>
#include <iterator>
#ifndef _WIN32
#include <termios.h>
#endif

namespace qelmodbus {

namespace {

// The rates a line may be set to, on every platform: the ones termios names.
constexpr std::uint32_t kBauds[] = {
    50,     75,     110,     134,     150,     200,     300,     600,     1200,    1800,
    2400,   4800,   9600,    19200,   38400,   57600,   115200,  230400,  460800,  500000,
    576000, 921600, 1000000, 1152000, 1500000, 2000000, 2500000, 3000000, 3500000, 4000000,
};

#ifndef _WIN32
constexpr speed_t kSpeeds[] = {
    B50,      B75,      B110,     B134,     B150,     B200,     B300,     B600,
    B1200,    B1800,    B2400,    B4800,    B9600,    B19200,   B38400,   B57600,
    B115200,  B230400,  B460800,  B500000,  B576000,  B921600,  B1000000, B1152000,
    B1500000, B2000000, B2500000, B3000000, B3500000, B4000000,
};
// Catches a missing entry only, not a wrong order: both tables must list the rates in the same
// sequence, as SpeedOf pairs them by index.
static_assert(std::size(kSpeeds) == std::size(kBauds));
#endif

} // namespace

#ifndef _WIN32
unsigned SpeedOf(std::uint32_t baud)
{
    for (std::size_t k = 0; k < std::size(kBauds); ++k) {
        if (kBauds[k] == baud)
            return kSpeeds[k];
    }
    return 0;
}
#endif

std::chrono::microseconds FrameSilence(std::uint32_t baud)
{
    using namespace std::chrono_literals;
    if (baud > 19200)
        return 1750us;
    // 3.5 characters of 11 bits in microseconds, with 1 added so that truncation never shortens
    // the silence: 9600 baud gives 4010 + 1 = 4011. `baud` must not be 0.
    return std::chrono::microseconds(3500000ull * 11 / baud + 1);
}

bool IsBaudRate(std::uint32_t baud)
{
    return std::find(std::begin(kBauds), std::end(kBauds), baud) != std::end(kBauds);
}

std::string Line::Format() const
{
    std::string text =
        std::to_string(baud) + " " + char('0' + dataBits) + parity + char('0' + stopBits);
    if (rs485)
        text += ", RS-485";
    if (gap.count() != 0)
        text += ", gap " + std::to_string(gap.count()) + " ms";
    return text;
}

} // namespace qelmodbus
