// The shared side of every control: state and rules; the native side is the
// peer's (vcl/Port.h).
#include "vcl/Controls.h"

#include "vcl/Port.h"
#include "vcl/PortTraits.h"

#include <algorithm>

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    // A form's components sit on its window: they go while it is whole.
    DestroyComponents();
    // A held control may outlive this one; with its link left in place, its enabled check and its
    // own destructor would follow a dangling pointer.
    for (TControl* held : held_)
        held->container_ = nullptr;
    if (container_ != nullptr)
        std::erase(container_->held_, this);
}

bool TControl::Enabled() const
{
    // False until the peer exists, whatever the control's own state.
    return peer_ != nullptr && EffectivelyEnabled();
}

bool TControl::EffectivelyEnabled() const
{
    return enabled_ && (container_ == nullptr || container_->EffectivelyEnabled());
}

void TControl::SetEnabled(bool enabled)
{
    SetEnabled(enabled, port::Traits());
}

void TControl::SetEnabled(bool enabled, const PortTraits& traits)
{
    enabled_ = enabled;
    ApplyEnabled(traits);
}

bool TControl::NativeEnabled() const
{
    return NativeEnabled(port::Traits());
}

bool TControl::NativeEnabled(const PortTraits& traits) const
{
    // An enabled button in a disabled group box is given true where the toolkit disables through
    // containers, false elsewhere; a control that keeps its look is given true either way.
    if (traits.enabledThroughContainers || KeepsLookWhenDisabled())
        return enabled_;
    return EffectivelyEnabled();
}

void TControl::ApplyEnabled(const PortTraits& traits)
{
    if (peer_ != nullptr)
        peer_->SetEnabled(NativeEnabled(traits));
    if (traits.enabledThroughContainers)
        return;
    // Each held control's native state depends on this one, so it is worked out again, down
    // through nested containers. Their own enabled_ is untouched: a control disabled by itself
    // stays so when its group is enabled again.
    for (TControl* held : held_)
        held->ApplyEnabled(traits);
}

void TControl::Place(TControl* container, bool enabled)
{
    container_ = container;
    enabled_ = enabled;
    if (container != nullptr)
        container->held_.push_back(this);
}

void TControl::SetPeer(std::unique_ptr<ControlPeer> peer)
{
    peer_ = std::move(peer);
}

String TControl::PeerText() const
{
    return peer_ != nullptr ? peer_->Text() : String();
}

void TControl::SetPeerText(const String& text)
{
    if (peer_ != nullptr)
        peer_->SetText(text);
}

} // namespace vcl
