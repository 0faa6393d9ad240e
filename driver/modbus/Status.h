// The statuses the Modbus TCP backend returns: names from the one list every
// backend shares (driver/Status.h), in this namespace.
#pragma once

#include "driver/Status.h"

namespace qelmodbus {

using enum qel::Status;

} // namespace qelmodbus
