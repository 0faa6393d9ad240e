// The shared side of every control: state and rules; the native side is the
// peer's (vcl/Port.h).
#include "vcl/Controls.h"

#include "vcl/Port.h"

namespace vcl {

TControl::TControl(TComponent* owner) : TComponent(owner) {}

TControl::~TControl()
{
    // A form's components sit on its window: they go while it is whole.
    DestroyComponents();
}

bool TControl::Enabled() const
{
    return peer_ != nullptr && peer_->Enabled();
}

void TControl::SetEnabled(bool enabled)
{
    if (peer_ != nullptr)
        peer_->SetEnabled(enabled);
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
