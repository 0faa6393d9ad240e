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
    Arm(0);
}

void ScheduledTimer::Stop()
{
    active_ = false;
    if (armed_ != 0)
        source_.Disarm();
    armed_ = 0;
}

void ScheduledTimer::Arm(double error)
{
    // Within the tolerance the nominal interval is asked for: a late
    // delivery (a busy machine, a window system that queues its ticks) does
    // not move the source's own schedule, so correcting for it would only
    // shift the next one. Past it, the next tick is aimed at its due time.
    const double tolerance = std::max(2.0, double(interval_) / 20);
    const double wanted = std::abs(error) < tolerance ? interval_ : interval_ - error;
    const auto elapse =
        unsigned(std::clamp(std::floor(wanted), double(minimum_), double(maximum_)));
    // Left as it is while it repeats what the next period needs: a new
    // arming is a call into the window system, which a steady poll's CPU
    // would pay for nothing.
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
    period_ = std::max(period_, (long long)std::floor((now - start_) / interval_));
    Arm(now - Due(period_));
    period_end_();
}

} // namespace vcl::generic
