/*
 * The peer alone holds the check state; without one, Checked is false and SetChecked does nothing.
 */
#include "vcl/StdCtrls.h"

#include "vcl/Port.h"

namespace vcl {

bool TCheckBox::Checked() const
{
    return Peer() != nullptr && Peer()->Checked();
}

void TCheckBox::SetChecked(bool checked)
{
    if (Peer() != nullptr)
        Peer()->SetChecked(checked);
}

} // namespace vcl
