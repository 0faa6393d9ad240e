// The answers of the driver's open and what the panel makes of each: the
// start-up table of both ports, and of the Qt port's own start-up checks.
#pragma once

#include "fake/FakeQEL.h"

#include <cstdint>
#include <string>

namespace behaviour {

struct StartCase
{
    const char* name;
    std::uint16_t status;
    std::uint16_t boards;
    bool writesBoardsOnFailure;
    const char* total;   // what eTotal shows
    const char* message; // the one box shown, or nullptr
    bool ready;          // Button1 usable, port and addresses taken from the selectors
};

inline const StartCase kStarts[] = {
    {"OneBoard", 0, 1, false, "1", nullptr, true},
    {"ThreeBoards", 0, 3, false, "3", nullptr, true},
    {"BoardCountIsUnsigned", 0, 65535, false, "65535", nullptr, true},
    {"FailedOpenThatStillWroteACount", 1, 3, true, "0", "Device driver Open Error!!", false},
    {"FailedOpenWithHighStatus", 0x8000, 0, false, "0", "Device driver Open Error!!", false},
    {"NoBoard", 0, 0, false, "0", "Card Not Found!!", false},
};

inline std::string NameOf(const StartCase& c)
{
    return c.name;
}

/// Scripts the fake driver's open to answer as `c` says.
inline void OpenAs(const StartCase& c)
{
    fake::Driver().initStatus = c.status;
    fake::Driver().boards = c.boards;
    fake::Driver().initWritesBoardsOnFailure = c.writesBoardsOnFailure;
}

} // namespace behaviour
