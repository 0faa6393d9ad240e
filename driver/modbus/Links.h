// Which module entries share a link, and what each link talks through: the
// one place a new kind of entry (a serial line, RTU over TCP) plugs in.
#pragma once

#include "Resolve.h"
#include "Settings.h"
#include "Transport.h"

#include <memory>
#include <string>

namespace qelmodbus {

/// Entries with equal keys share one link (the units on one serial line);
/// `index` is the entry's place in the list, so that each TCP entry gets a
/// link of its own.
std::string LinkKey(const Endpoint& endpoint, std::size_t index);

/// The transport of the link that `endpoint` opens (the first entry with its key).
std::unique_ptr<Transport> MakeTransport(const Endpoint& endpoint, const Settings& settings,
                                         const Resolver& resolve);

} // namespace qelmodbus
