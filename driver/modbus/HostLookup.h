// A host's lookup on a thread of its own, so that closing the driver need not
// wait for a name server that never answers: Interrupt ends the wait at once,
// and the lookup's thread ends by itself whenever the resolver returns. For
// the transports that reach a host by name (TcpConnector.h).
#pragma once

#include "Resolve.h"

#include <memory>
#include <string>

namespace qelmodbus {

class HostLookup
{
public:
    explicit HostLookup(Resolver resolve);

    /// What the resolver gives `host`; no address, and "the driver is
    /// closing", once interrupted.
    Resolved Look(const std::string& host);

    /// From another thread: a Look in progress, and every later one, returns
    /// at once.
    void Interrupt();

private:
    struct State; // shared with the thread that runs a lookup
    Resolver resolve_;
    std::shared_ptr<State> state_;
};

} // namespace qelmodbus
