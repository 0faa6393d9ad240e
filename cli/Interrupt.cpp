#include "Interrupt.h"

#include <algorithm>
#include <csignal>
#include <thread>

namespace cli {

namespace {

volatile std::sig_atomic_t noted = 0;

extern "C" void Note(int signal)
{
    noted = signal;
}

} // namespace

void CatchInterrupts()
{
    noted = 0;
    std::signal(SIGINT, Note);
    std::signal(SIGTERM, Note);
}

int Interrupted()
{
    return noted;
}

bool PauseFor(std::chrono::milliseconds time)
{
    // In short steps, so that a long --interval still ends soon after Ctrl+C.
    constexpr std::chrono::milliseconds kStep{20};
    const auto end = std::chrono::steady_clock::now() + time;
    for (auto now = std::chrono::steady_clock::now(); now < end && !noted;
         now = std::chrono::steady_clock::now())
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kStep, end - now));
    return !noted;
}

} // namespace cli
