// The statuses the Modbus TCP backend returns. The first ones mean what the
// simulated board set's statuses of the same numbers mean.
#pragma once

#include <cstdint>

namespace qelmodbus {

enum Status : std::uint16_t {
    kOk = 0,
    kNotOpen = 1,
    kBadSetting = 2,
    kNoSuchBoard = 3,
    kNoSuchPort = 4,
    kNoSuchAddress = 5,
    kNoWord = 6,  // a receive given no word to fill
    kDown = 7,    // the module is down and not due for a reconnect attempt
    kFailed = 8,  // no connection, no reply, or a reply that does not fit the request
    kRefused = 9, // the module answered with a Modbus exception
};

} // namespace qelmodbus
