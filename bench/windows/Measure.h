// What the Windows benchmark programs share: the two ways each runs, and
// what each reports.
//
//   PROGRAM startup     shows its window and ends at once after its first
//                       paint: the runner times the whole process
//   PROGRAM poll S      polls every 100 ms for S seconds after a second's
//                       warm-up, printing "begin" when the steady stretch
//                       starts and "end TICKS PERIOD_MS" when it ends, so
//                       that the runner reads the CPU the process used in
//                       between (Linux's schedstat: Wine's own process times
//                       come in whole 10 ms clock ticks)
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <windows.h>

namespace bench {

struct Mode
{
    bool startup = true;
    int seconds = 0;
};

inline Mode ModeOf(int argc, char** argv)
{
    Mode mode;
    if (argc >= 3 && std::strcmp(argv[1], "poll") == 0) {
        mode.startup = false;
        mode.seconds = std::atoi(argv[2]);
    }
    return mode;
}

/// Counts the ticks of a steady stretch: after a second's warm-up, for
/// `seconds`; says when it begins and ends, then closes `window`.
class PollMeter
{
public:
    PollMeter(HWND window, int seconds) : window_(window), seconds_(seconds)
    {
        start_ = GetTickCount64();
    }
    void Tick()
    {
        const ULONGLONG now = GetTickCount64();
        if (!measuring_ && now - start_ >= 1000) {
            measuring_ = true;
            from_ = now;
            ticks_ = 0;
            std::printf("begin\n");
            std::fflush(stdout);
            return;
        }
        if (!measuring_)
            return;
        ++ticks_;
        if (now - from_ >= ULONGLONG(seconds_) * 1000 && !done_) {
            done_ = true;
            std::printf("end %d %.2f\n", ticks_, double(now - from_) / ticks_);
            std::fflush(stdout);
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
    }

private:
    HWND window_;
    int seconds_;
    ULONGLONG start_ = 0, from_ = 0;
    int ticks_ = 0;
    bool measuring_ = false, done_ = false;
};

} // namespace bench
