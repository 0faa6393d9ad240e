// The one reading of a number in a setting, for every backend: ASCII decimal
// digits and nothing else (no sign, blank, or base prefix), leading zeros
// allowed and meaning nothing ("050" is 50, never octal), from `min` to `max`.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qel {

/// The value of `text`, or nullopt when it is empty, holds anything but
/// digits, or lies outside min-max (however many digits it has).
std::optional<std::uint32_t> ParseDecimal(std::string_view text, std::uint32_t min,
                                          std::uint32_t max);

} // namespace qel
