// The benchmarks' driver library: the four entry points of driver/QEL.h
// answering at once for one board, every call succeeding. It keeps no log,
// so that what a benchmark times is the panel's own work; a benchmark sets
// the word the receives read and may watch the sends and receives.
#pragma once

#include <cstdint>
#include <functional>

namespace stub {

enum class Entry { Send, Receive };

/// The word every receive reads.
std::uint16_t& InputWord();
/// Runs at every send and receive, after the call's work.
void SetOnCall(std::function<void(Entry)> observer);
/// Inputs all 0, no observer.
void Reset();

} // namespace stub
