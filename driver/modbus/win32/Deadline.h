// A Stream's deadline as the milliseconds Windows' waits take.
#pragma once

#include "driver/modbus/Stream.h"

namespace qelmodbus {

/// What a wait waits, in whole milliseconds rounded up, until `by`: 0 once past.
inline unsigned long MsUntil(Deadline by) // a DWORD
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        by - std::chrono::steady_clock::now() + std::chrono::microseconds(999));
    return left.count() > 0 ? static_cast<unsigned long>(left.count()) : 0;
}

} // namespace qelmodbus
