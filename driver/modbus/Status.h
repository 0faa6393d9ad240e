// The statuses the Modbus TCP backend returns: the ones every backend shares,
// then its own.
#pragma once

#include "driver/Backend.h"

#include <cstdint>

namespace qelmodbus {

using enum qel::Status;

enum : std::uint16_t {
    kNoWord = kFirstOwnStatus, // a receive given no word to fill
    kDown,                     // the module is down and not due for a reconnect attempt
    kFailed,                   // no connection, no reply, or a reply that does not fit the request
    kRefused,                  // the module answered with a Modbus exception
};

} // namespace qelmodbus
