// The standard controls, shared by every port: what the panel's handlers read
// and change, and the events the form description wires. Their class is what
// a checked cast (As<T>) tells apart. How each looks and takes input is the
// port's, except the rules here: the keys that click a button, the label's
// look over a disabled group, the check box's report of a flip. A disabled
// edit is read-only to a screen reader.
#pragma once

#include "vcl/Controls.h"

namespace vcl {

/// The keys that click a focused button: Return (the keypad's Enter too)
/// and Space, without modifiers.
enum class TButtonKey { Return, Space };

class TButton : public TControl
{
public:
    using TControl::TControl;
    String Caption() const { return PeerText(); }
    void SetCaption(const String& caption) { SetPeerText(caption); }

    TNotifyEvent OnClick;
    /// The port's report of a click by the mouse or a screen reader.
    void DoClick() { Dispatch(OnClick); }

    /// The port's report of a button key going down or up on the focused
    /// button, every one the platform sends, repeats or not. A key clicks
    /// at its down, once a press: a down while that key is still down here
    /// (no up since) is the key held, whether the platform marks it a repeat
    /// or not, and clicks nothing.
    void DoKeyDown(TButtonKey key);
    void DoKeyUp(TButtonKey key);

private:
    bool held_[2] = {}; // by TButtonKey
};

class TLabel : public TControl
{
public:
    using TControl::TControl;
    String Caption() const { return PeerText(); }
    bool KeepsLookWhenDisabled() const override { return true; }
};

/// The whole inside of its frame shows the group's colour; disabled, it
/// disables what it holds.
class TGroupBox : public TControl
{
public:
    using TControl::TControl;
    String Caption() const { return PeerText(); }
};

class TCheckBox : public TControl
{
public:
    using TControl::TControl;
    bool Checked() const;
    /// A flip is reported as the user's is (OnClick); setting the state it
    /// has does nothing.
    void SetChecked(bool checked);

    /// Runs after the Checked state has flipped, however it flipped: a
    /// click, Space, a screen reader's toggle, SetChecked.
    TNotifyEvent OnClick;
    /// The port's report of a flip by the user or a screen reader.
    void DoClick() { Dispatch(OnClick); }
};

class TEdit : public TControl
{
public:
    using TControl::TControl;
    String Text() const { return PeerText(); }
    void SetText(const String& text) { SetPeerText(text); }
};

} // namespace vcl
