// Ctrl+C (SIGINT) and SIGTERM end the command in progress rather than the
// process, so that the driver is still closed: a Modbus link writes what it
// still holds when it closes.
#pragma once

#include <chrono>

namespace cli {

/// From now on the two signals are noted rather than fatal; forgets one noted before.
void CatchInterrupts();

/// The signal noted since, or 0.
int Interrupted();

/// Waits `time`, or less when a signal comes; false when one has.
bool PauseFor(std::chrono::milliseconds time);

} // namespace cli
