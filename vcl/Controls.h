// What every control of the platform has, whatever the port: its name, Tag
// and owner (a component), and a peer, the port's native control behind it
// (vcl/Port.h), which the loader makes from the control's description.
#pragma once

#include "vcl/Classes.h"

#include <memory>
#include <vector>

namespace vcl {

class ControlPeer;
struct PortTraits;

class TControl : public TComponent
{
public:
    explicit TControl(TComponent* owner = nullptr);
    /// Deletes its owned components first, then its native control.
    ~TControl() override;

    /// As the user sees it: false inside a disabled group box too.
    bool Enabled() const;
    /// Its own state; a container's disables what it holds. Each native
    /// control is given NativeEnabled().
    void SetEnabled(bool enabled);
    /// The same, as a port with those traits would be given it.
    void SetEnabled(bool enabled, const PortTraits& traits);
    /// What its native control is made with and given: its own state where
    /// the toolkit disables through containers itself or where it keeps its
    /// look when disabled, else the state the user sees.
    bool NativeEnabled() const;
    bool NativeEnabled(const PortTraits& traits) const;
    /// Whether its text keeps its colour inside a disabled container (a
    /// label: column headings stay readable over a locked group).
    virtual bool KeepsLookWhenDisabled() const { return false; }

    /// The container it sits in (the form or a group box), and its own
    /// enabled state, as described: set once, before its peer is made.
    void Place(TControl* container, bool enabled);

    /// The port's native control; null until the loader made it.
    ControlPeer* Peer() const noexcept { return peer_.get(); }
    void SetPeer(std::unique_ptr<ControlPeer> peer);

protected:
    /// The peer's caption or text; empty, and ignored, before it exists.
    String PeerText() const;
    void SetPeerText(const String& text);

private:
    bool EffectivelyEnabled() const;
    void ApplyEnabled(const PortTraits& traits);

    std::unique_ptr<ControlPeer> peer_;
    TControl* container_ = nullptr;
    std::vector<TControl*> held_; // what it contains
    bool enabled_ = true;
};

} // namespace vcl
