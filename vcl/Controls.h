// What every control of the platform has, whatever the port: its name, Tag
// and owner (a component), and a peer, the port's native control behind it
// (vcl/Port.h), which the loader makes from the control's description.
#pragma once

#include "vcl/Classes.h"

#include <memory>

namespace vcl {

class ControlPeer;

class TControl : public TComponent
{
public:
    explicit TControl(TComponent* owner = nullptr);
    /// Deletes its owned components first, then its native control.
    ~TControl() override;

    /// As the user sees it: false inside a disabled group box too.
    bool Enabled() const;
    void SetEnabled(bool enabled);

    /// The port's native control; null until the loader made it.
    ControlPeer* Peer() const noexcept { return peer_.get(); }
    void SetPeer(std::unique_ptr<ControlPeer> peer);

protected:
    /// The peer's caption or text; empty, and ignored, before it exists.
    String PeerText() const;
    void SetPeerText(const String& text);

private:
    std::unique_ptr<ControlPeer> peer_;
};

} // namespace vcl
