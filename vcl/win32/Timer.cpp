// The Win32 port's timer (vcl/Port.h). SetTimer's period is rounded up to
// the system's timer tick (15.6 ms on most Windows machines: 100 ms becomes
// 109 ms), so a timer left to repeat drifts. This one keeps its own
// schedule: period n ends at start + n x interval. At each firing it works
// out the elapse that ends the next period on time, less the lateness the
// last firings showed, and re-arms only when that differs from what the timer
// is armed with by 2 ms or more: where the system's timer keeps the interval
// (under Wine it does) it is left alone, where it rounds it is corrected
// every period or two. Either way the error stays bounded: no drift.
#include "vcl/Timer.h"

#include "vcl/win32/Peers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <windows.h>

namespace vcl::win32 {

namespace {

double NowMs()
{
    static const double perMs = [] {
        LARGE_INTEGER frequency;
        QueryPerformanceFrequency(&frequency);
        return double(frequency.QuadPart) / 1000.0;
    }();
    LARGE_INTEGER count;
    QueryPerformanceCounter(&count);
    return double(count.QuadPart) / perMs;
}

class ScheduledTimer;
std::map<UINT_PTR, ScheduledTimer*>& Armed()
{
    static std::map<UINT_PTR, ScheduledTimer*> armed;
    return armed;
}

class ScheduledTimer : public TimerPeer
{
public:
    explicit ScheduledTimer(TTimer& timer) : timer_(timer) {}
    ~ScheduledTimer() override { Stop(); }

    bool Active() const override { return active_; }
    void Start(int interval) override
    {
        Stop();
        interval_ = std::max(interval, 1);
        start_ = NowMs();
        period_ = 0;
        active_ = true;
        Arm();
    }
    void Stop() override
    {
        active_ = false;
        Disarm();
    }

private:
    double Due(long long period) const { return start_ + double(period) * interval_; }

    void Arm()
    {
        const double left = Due(period_ + 1) - NowMs() - lateness_;
        const UINT elapse = UINT(
            std::clamp(std::floor(left), double(USER_TIMER_MINIMUM), double(USER_TIMER_MAXIMUM)));
        // Left as it is while it repeats what the next period needs: a new
        // arming is a call into the window system every tick, which the
        // poll's steady CPU would pay for nothing.
        if (id_ != 0 && std::abs(int(elapse) - int(armed_)) < 2)
            return;
        // Given the id it has, SetTimer re-arms the same timer.
        const UINT_PTR id = SetTimer(nullptr, id_, elapse, &ScheduledTimer::Fired);
        if (id != id_) {
            Disarm();
            id_ = id;
            if (id_ != 0)
                Armed()[id_] = this;
        }
        armed_ = id_ != 0 ? elapse : 0;
    }
    void Disarm()
    {
        if (id_ == 0)
            return;
        KillTimer(nullptr, id_);
        Armed().erase(id_);
        id_ = 0;
    }

    void Fire()
    {
        const double now = NowMs();
        ++period_;
        // How late this firing came: the estimate of the tick's rounding
        // that the next arming takes off.
        lateness_ += (now - Due(period_)) * 0.25;
        lateness_ = std::clamp(lateness_, -double(interval_) / 2, double(interval_) / 2);
        // Periods missed altogether (a handler that ran long) are skipped,
        // not made up in a burst.
        period_ = std::max(period_, (long long)std::floor((now - start_) / interval_));
        Arm();
        timer_.DoTimer();
    }

    static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD)
    {
        const auto found = Armed().find(id);
        if (found == Armed().end())
            return;
        ScheduledTimer* self = found->second;
        Guarded([&] {
            if (self->active_)
                self->Fire();
        });
    }

    TTimer& timer_;
    UINT_PTR id_ = 0;
    UINT armed_ = 0; // the elapse the system timer repeats
    bool active_ = false;
    int interval_ = 1000;
    double start_ = 0;
    long long period_ = 0;
    double lateness_ = 0;
};

} // namespace
} // namespace vcl::win32

namespace vcl::port {

std::unique_ptr<TimerPeer> CreateTimer(TTimer& timer)
{
    return std::make_unique<win32::ScheduledTimer>(timer);
}

} // namespace vcl::port
