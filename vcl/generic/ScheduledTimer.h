// A repeating timer with no drift, for a toolkit whose timer rounds its
// period (vcl/PortTraits.h): it keeps its own schedule, period n ending at
// start + n x interval. A tick within a twentieth of the interval (2 ms at
// least) of its due time asks for the interval itself; one further off asks
// for the elapse that ends the next period on time. The tick source is
// re-armed only when that differs from what it is armed with by 2 ms or
// more: a source that keeps the interval is left alone however late its
// ticks are delivered, one that rounds it is corrected every period or two.
// Either way the error stays bounded.
// Periods missed altogether (a handler that ran long) are skipped, not made
// up in a burst.
#pragma once

#include <functional>

namespace vcl::generic {

/// The port's primitive: one repeating tick, re-armable, and a clock.
class TickSource
{
public:
    virtual ~TickSource() = default;
    /// A monotonic clock, in ms.
    virtual double NowMs() const = 0;
    /// Ticks every `elapse` ms from now on (ScheduledTimer::Tick), in place of
    /// any tick armed before; false when it could not.
    virtual bool Arm(unsigned elapse) = 0;
    virtual void Disarm() = 0;
};

class ScheduledTimer
{
public:
    /// `minimum` and `maximum` bound the elapses the source takes; `period`
    /// runs at each period's end.
    ScheduledTimer(TickSource& source, unsigned minimum, unsigned maximum,
                   std::function<void()> period);

    bool Active() const noexcept { return active_; }
    /// Starts the period afresh.
    void Start(int interval);
    void Stop();
    /// The source's tick.
    void Tick();

private:
    double Due(long long period) const { return start_ + double(period) * interval_; }
    /// `error`: how late (early when negative) the last tick came.
    void Arm(double error);

    TickSource& source_;
    unsigned minimum_, maximum_;
    std::function<void()> period_end_;
    unsigned armed_ = 0; // the elapse the source repeats; 0 for none
    bool active_ = false;
    int interval_ = 1000;
    double start_ = 0;
    long long period_ = 0;
};

} // namespace vcl::generic
