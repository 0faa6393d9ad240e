// The Win32 port's timer (vcl/Port.h): SetTimer's period is rounded up to
// the system's timer tick (15.6 ms on most Windows machines: 100 ms becomes
// 109 ms), so it is the tick source of the shared drift-free schedule
// (vcl/generic/ScheduledTimer.h), timed by the performance counter.
#include "vcl/Timer.h"

#include "vcl/generic/ScheduledTimer.h"
#include "vcl/win32/Peers.h"

#include <map>
#include <windows.h>

namespace vcl::win32 {

namespace {

class SystemTimer;
std::map<UINT_PTR, SystemTimer*>& Armed()
{
    static std::map<UINT_PTR, SystemTimer*> armed;
    return armed;
}

class SystemTimer : public TimerPeer, private generic::TickSource
{
public:
    explicit SystemTimer(TTimer& timer)
        : schedule_(*this, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM, [&timer] { timer.DoTimer(); })
    {
    }
    ~SystemTimer() override { Stop(); }

    bool Active() const override { return schedule_.Active(); }
    void Start(int interval) override { schedule_.Start(interval); }
    void Stop() override { schedule_.Stop(); }

private:
    double NowMs() const override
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
    bool Arm(unsigned elapse) override
    {
        // Given the id it has, SetTimer re-arms the same timer.
        const UINT_PTR id = SetTimer(nullptr, id_, elapse, &SystemTimer::Fired);
        if (id != id_) {
            Disarm();
            id_ = id;
            if (id_ != 0)
                Armed()[id_] = this;
        }
        return id_ != 0;
    }
    void Disarm() override
    {
        if (id_ == 0)
            return;
        KillTimer(nullptr, id_);
        Armed().erase(id_);
        id_ = 0;
    }

    static void CALLBACK Fired(HWND, UINT, UINT_PTR id, DWORD)
    {
        const auto found = Armed().find(id);
        if (found != Armed().end())
            Guarded([&] { found->second->schedule_.Tick(); });
    }

    generic::ScheduledTimer schedule_;
    UINT_PTR id_ = 0;
};

} // namespace
} // namespace vcl::win32

namespace vcl::port {

std::unique_ptr<TimerPeer> CreateTimer(TTimer& timer)
{
    return std::make_unique<win32::SystemTimer>(timer);
}

} // namespace vcl::port
