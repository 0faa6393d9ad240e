// Every status libqel.so returns, whichever backend is open: one list, so that
// a status means the same from every backend and a new backend adds to it
// here rather than numbering its own.
#pragma once

#include <cstdint>

namespace qel {

enum Status : std::uint16_t {
    kOk = 0,
    kNotOpen = 1,        // every call but the open and the close while the driver is closed
    kBadSetting = 2,     // a setting read at open is malformed
    kNoSuchBoard = 3,    // a board beyond the count
    kNoSuchPort = 4,     // a port other than 0 and 1
    kNoSuchAddress = 5,  // a send address above 7, a receive address outside 8-15
    kNoWord = 6,         // a null pointer where a word is to be stored
    kDown = 7,           // the module is down: no connection, no reply, or a reply that does not
                         // fit the request; its link tries it again once a second
    kFailed = 8,         // no longer returned: the Modbus links report each failure as kDown
    kRefused = 9,        // the module answered with a Modbus exception
    kInternalError = 10, // the library failed inside (out of memory); one line is logged
    kStale = 11, // no reading of that address young enough yet (its first may be on its way)
};

} // namespace qel
