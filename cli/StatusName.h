// A status the driver returned, for a person: named from libqel.so's one list
// (driver/Status.h); one that list lacks (a board maker's own) by its number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

/// "kDown" for 7; "" for a status libqel.so does not return.
std::string_view StatusName(std::uint16_t status);

/// "status 7 (kDown)", or "status 42".
std::string StatusText(std::uint16_t status);

} // namespace cli
