/*
 * Decides which key presses and state changes become an OnClick.
 */
#include "vcl/StdCtrls.h"

#include "vcl/Port.h"

namespace vcl {

void TButton::DoKeyDown(TButtonKey key)
{
    bool& held = held_[int(key)];
    if (held)
        return;
    // Marked before the click, because a handler may run a message loop (a modal box) in which the
    // held key repeats.
    held = true;
    DoClick();
}

void TButton::DoKeyUp(TButtonKey key)
{
    held_[int(key)] = false;
}

bool TCheckBox::Checked() const
{
    return Peer() != nullptr && Peer()->Checked();
}

void TCheckBox::SetChecked(bool checked)
{
    if (Peer() == nullptr || Peer()->Checked() == checked)
        return;
    Peer()->SetChecked(checked);
    // A native control the toolkit already destroyed flipped nothing.
    if (Peer()->Checked() == checked)
        DoClick();
}

} // namespace vcl
