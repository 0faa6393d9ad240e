// What a GPIO board is, once its settings are read: a chip, and which of its
// lines make up each word. A plain value, so the backend does not care how
// the settings were written down.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qelgpio {

enum class Bias { AsIs, PullUp, PullDown, Disabled };
enum class Drive { PushPull, OpenDrain, OpenSource };

/// One line of a chip: by offset, or by the name the chip's driver gives it.
struct LineRef
{
    std::string name;         // empty when given by offset
    std::uint32_t offset = 0; // when `name` is empty

    bool operator==(const LineRef&) const = default;
};

/// (port, address): a send address 0-7 or a receive address 8-15.
using Address = std::pair<std::uint16_t, std::uint16_t>;

struct BoardConfig
{
    /// A path (/dev/gpiochip2), a chip's name (gpiochip2) or its label.
    std::string chip;
    bool activeLow = false;        // every line of the board
    Bias bias = Bias::AsIs;        // its inputs
    Drive drive = Drive::PushPull; // its outputs
    /// Line n of an address's list carries bit n of its word; a list may be
    /// shorter than 16 (an 8-bit expander), the bits beyond it unused.
    std::map<Address, std::vector<LineRef>> sends, receives;
};

} // namespace qelgpio
