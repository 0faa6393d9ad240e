// The Win32 port's timer (vcl/Port.h). SetTimer's period is rounded up to
// the system's timer tick (15.6 ms on most Windows machines: 100 ms becomes
// 109 ms), so a timer left to repeat drifts. This one keeps its own
// schedule: period n ends at start + n x interval. The system timer repeats
// the interval, and is left alone while each firing comes within a tenth of
// the interval of its time: a firing delivered late (a busy machine, Wine's
// server) says nothing of the schedule, which the system timer keeps. Only
// when two firings in a row are off, so the system timer itself has slipped
// (it rounds), is it armed for the rest of the period, and with the interval
// again at the firing after. The error stays bounded: no drift.
#include "vcl/Timer.h"

#include "vcl/win32/Peers.h"

#include <algorithm>
#include <cmath>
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
        off_ = false;
        active_ = true;
        Arm(0);
    }
    void Stop() override
    {
        active_ = false;
        Disarm();
    }

private:
    double Due(long long period) const { return start_ + double(period) * interval_; }

    /// `late`: how far from its time the firing just now came.
    void Arm(double late)
    {
        const bool off = std::abs(late) > std::max(interval_ / 10.0, 2.0);
        const bool slipped = off && off_;
        off_ = off;
        UINT elapse = UINT(interval_);
        if (slipped) {
            const double left = Due(period_ + 1) - NowMs();
            elapse = UINT(std::clamp(std::floor(left), double(USER_TIMER_MINIMUM),
                                     double(USER_TIMER_MAXIMUM)));
        }
        // A new arming is a call into the window system, which the poll's
        // steady CPU would pay for nothing.
        if (id_ != 0 && elapse == armed_)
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
        const double late = now - Due(period_);
        // Periods missed altogether (a handler that ran long) are skipped,
        // not made up in a burst.
        period_ = std::max(period_, (long long)std::floor((now - start_) / interval_));
        Arm(late);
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
    bool off_ = false; // the last firing came off its time
};

} // namespace
} // namespace vcl::win32

namespace vcl::port {

std::unique_ptr<TimerPeer> CreateTimer(TTimer& timer)
{
    return std::make_unique<win32::ScheduledTimer>(timer);
}

} // namespace vcl::port
