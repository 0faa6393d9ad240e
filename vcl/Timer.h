// A timer that runs OnTimer every Interval ms while Enabled, from the message
// loop. The port's timer is precise: a mean period of Interval, no drift.
#pragma once

#include "vcl/Classes.h"

#include <memory>

namespace vcl {

class TimerPeer;

class TTimer : public TComponent
{
public:
    explicit TTimer(TComponent* owner = nullptr);
    ~TTimer() override;

    bool Enabled() const;
    /// Starts the period afresh when it turns on; no effect when unchanged.
    /// With an Interval of 0 it stays off.
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    /// Takes effect at the next start.
    void SetInterval(int interval) { interval_ = interval; }

    TNotifyEvent OnTimer;
    /// The port's report of one period's end.
    void DoTimer() { Dispatch(OnTimer); }

    TimerPeer* Peer() const noexcept { return peer_.get(); }
    void SetPeer(std::unique_ptr<TimerPeer> peer);

private:
    int interval_ = 1000;
    std::unique_ptr<TimerPeer> peer_;
};

} // namespace vcl
