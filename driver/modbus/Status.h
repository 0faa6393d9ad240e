// The statuses the Modbus TCP backend returns: the ones every backend shares,
// then its own.
#pragma once

#include "driver/Backend.h"

#include <cstdint>

namespace qelmodbus {

using enum qel::Status;

enum : std::uint16_t {
    kNoWord = kFirstOwnStatus, // a receive given no word to fill
    kDown,                     // the module is down: no connection, no reply, or a reply that
                               // does not fit the request
    kFailed,                   // no longer returned: the link reports failures as kDown
    kRefused,                  // the module answered with a Modbus exception
    kStale,                    // no reading of that address young enough yet
};

} // namespace qelmodbus
