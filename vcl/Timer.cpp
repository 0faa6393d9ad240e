/*
 * The on/off state lives solely in the peer: without one, the timer reads as off and
 * SetEnabled(true) is dropped, not remembered.
 */
#include "vcl/Timer.h"

#include "vcl/Port.h"

namespace vcl {

TTimer::TTimer(TComponent* owner) : TComponent(owner) {}

TTimer::~TTimer() = default;

bool TTimer::Enabled() const
{
    return peer_ != nullptr && peer_->Active();
}

void TTimer::SetEnabled(bool enabled)
{
    if (peer_ == nullptr || enabled == peer_->Active())
        return;
    // A negative interval, like 0, ends in Stop().
    if (enabled && interval_ > 0)
        peer_->Start(interval_);
    else
        peer_->Stop();
}

void TTimer::SetPeer(std::unique_ptr<TimerPeer> peer)
{
    // Destroys any previous peer; its running state isn't carried over.
    peer_ = std::move(peer);
}

} // namespace vcl
