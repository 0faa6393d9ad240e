// What every control of the platform adds to its Qt widget: the Tag its
// description gives it, and the layer's names for what the handlers change.
#pragma once

#include "vcl/System.h"

namespace vcl {

template <class QtWidget> class TControl : public QtWidget, public TTagged
{
public:
    using QtWidget::QtWidget;

    bool Enabled() const { return this->isEnabled(); }
    void SetEnabled(bool enabled) { this->setEnabled(enabled); }
};

} // namespace vcl
