#include "vcl/generic/ScheduledTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace vcl::generic {

ScheduledTimer::ScheduledTimer(TickSource& source, unsigned minimum, unsigned maximum,
                               std::function<void()> period)
    : source_(source), minimum_(minimum), maximum_(maximum), period_end_(std::move(period))
{
}

void ScheduledTimer::Start(int interval)
{
    Stop();
    interval_ = std::max(interval, 1);
    start_ = source_.NowMs();
    period_ = 0;
    active_ = true;
    Arm();
}

void ScheduledTimer::Stop()
{
    active_ = false;
    if (armed_ != 0)
        source_.Disarm();
    armed_ = 0;
}

void ScheduledTimer::Arm()
{
    const double left = Due(period_ + 1) - source_.NowMs() - lateness_;
    const auto elapse = unsigned(std::clamp(std::floor(left), double(minimum_), double(maximum_)));
    // Left as it is while it repeats what the next period needs: a new
    // arming is a call into the window system every tick, which a steady
    // poll's CPU would pay for nothing.
    if (armed_ != 0 && std::abs(double(elapse) - double(armed_)) < 2)
        return;
    armed_ = source_.Arm(elapse) ? elapse : 0;
}

void ScheduledTimer::Tick()
{
    if (!active_)
        return;
    const double now = source_.NowMs();
    ++period_;
    // How late this tick came: the estimate of the source's rounding that
    // the next arming takes off.
    lateness_ += (now - Due(period_)) * 0.25;
    lateness_ = std::clamp(lateness_, -double(interval_) / 2, double(interval_) / 2);
    period_ = std::max(period_, (long long)std::floor((now - start_) / interval_));
    Arm();
    period_end_();
}

} // namespace vcl::generic
