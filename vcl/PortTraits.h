// What a toolkit does itself of the platform layer's rules. The shared code
// writes each rule once; where a toolkit already follows one natively, the
// port says so here, in its one definition of port::Traits(), and the shared
// code leaves that rule to the toolkit. What a toolkit lacks, the shared code
// supplies from vcl/generic/, on the port's primitives.
#pragma once

namespace vcl {

struct PortTraits
{
    /// A native control inside a disabled native container is disabled
    /// with it, and enabled again with it. Otherwise the shared controls
    /// give every native control the state the user sees (TControl).
    bool enabledThroughContainers;
    /// An editable combo box completes typed text against its list and
    /// reports an entry the completion reaches. Otherwise the port drives
    /// vcl/generic/Completion.h.
    bool comboCompletion;
    /// A repeating timer keeps a mean period of its interval, no drift.
    /// Otherwise the port drives vcl/generic/ScheduledTimer.h with a tick
    /// source.
    bool preciseTimer;
    /// The toolkit draws the classic etched edge of a group box's frame.
    /// Otherwise the port paints vcl/generic/EtchedFrame.h's lines.
    bool etchedEdge;
};

namespace port {
/// The running port's traits.
const PortTraits& Traits();
} // namespace port

} // namespace vcl
