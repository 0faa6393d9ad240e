#include "Number.h"

namespace qel {

std::optional<std::uint32_t> ParseDecimal(std::string_view text, std::uint32_t min,
                                          std::uint32_t max)
{
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + std::uint64_t(c - '0');
        // Past max it can only grow (leading zeros keep it at 0): stop before it wraps.
        if (value > max)
            return std::nullopt;
    }
    if (value < min)
        return std::nullopt;
    return std::uint32_t(value);
}

} // namespace qel
