// What Qt Widgets does itself of the shared rules (vcl/PortTraits.h).
#include "vcl/PortTraits.h"

namespace vcl::port {

const PortTraits& Traits()
{
    static constexpr PortTraits traits{
        .enabledThroughContainers = true, // QWidget::setEnabled
        .comboCompletion = true,          // QCompleter, inline
        .preciseTimer = true,             // Qt::PreciseTimer
        .etchedEdge = false,              // the style draws its own frame
    };
    return traits;
}

} // namespace vcl::port
