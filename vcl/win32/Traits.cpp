// What the Win32 API's controls do themselves of the shared rules
// (vcl/PortTraits.h).
#include "vcl/PortTraits.h"

namespace vcl::port {

const PortTraits& Traits()
{
    static constexpr PortTraits traits{
        .enabledThroughContainers = false, // a child window keeps its own state
        .comboCompletion = false,          // CBS_DROPDOWN completes nothing
        .preciseTimer = false,             // SetTimer rounds to the system's tick
        .etchedEdge = true,                // DrawEdge(EDGE_ETCHED)
    };
    return traits;
}

} // namespace vcl::port
