// The shared side of every control: state and rules; the native side is the
// peer's (vcl/Port.h).
#include "vcl/Controls.h"

#include "vcl/Port.h"
#include "vcl/Shape.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"

namespace vcl {

// --- TControl ------------------------------------------------------------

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

// --- TCheckBox -----------------------------------------------------------

bool TCheckBox::Checked() const
{
    return Peer() != nullptr && Peer()->Checked();
}

void TCheckBox::SetChecked(bool checked)
{
    if (Peer() != nullptr)
        Peer()->SetChecked(checked);
}

// --- TShape --------------------------------------------------------------

void TShape::SetShape(TShapeType shape)
{
    if (shape_ == shape)
        return;
    shape_ = shape;
    if (Peer() != nullptr)
        Peer()->Invalidate();
}

void TShape::SetBrushColor(TColor color)
{
    if (brush_ == color)
        return;
    brush_ = color;
    if (Peer() != nullptr)
        Peer()->Invalidate();
}

const ColorMeaning* TShape::Meaning() const
{
    for (const ColorMeaning& meaning : accessibleValues_) {
        if (meaning.color == brush_)
            return &meaning;
    }
    return nullptr;
}

// --- TTimer --------------------------------------------------------------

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
    if (enabled && interval_ > 0)
        peer_->Start(interval_);
    else
        peer_->Stop();
}

void TTimer::SetPeer(std::unique_ptr<TimerPeer> peer)
{
    peer_ = std::move(peer);
}

} // namespace vcl
