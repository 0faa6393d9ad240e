// An editable combo box with a drop-down list and completion of typed text
// against the list (letter case ignored). It has two events:
//   OnClick   an entry of the list becomes the selected one: chosen with the
//             mouse or keyboard, or typed text that the completion turns into
//             an entry;
//   OnChange  every change of the text, typed or chosen.
// Typed text that matches no entry is shown but selects nothing. Typed text
// never grows the list.
#pragma once

#include "vcl/Controls.h"

namespace vcl {

class TComboBox : public TControl
{
public:
    using TControl::TControl;
    String Text() const { return PeerText(); }
    void SetText(const String& text) { SetPeerText(text); }

    TNotifyEvent OnClick;
    TNotifyEvent OnChange;
    /// The port's reports of the two events.
    void DoClick() { Dispatch(OnClick); }
    void DoChange() { Dispatch(OnChange); }
};

} // namespace vcl
