// What the assembly stand-in (stand_in.S) records of each call.
#pragma once

#include <cstdint>

struct StandInRecord
{
    std::uint32_t calls;
    std::uint32_t entry; // 1 Init, 2 Close, 3 Send, 4 Receive
    std::uint32_t slots[4];
    std::uint32_t esp[16];
};
