// The Modbus backend as libqel.so's table of backends (driver/Backends.cpp)
// lists it: its settings' keys and checks, and its open, which makes the
// modules the boards (Modules.h). The rest of driver/modbus/ is the
// backend's own.
#pragma once

#include "driver/SettingsTable.h"

namespace qelmodbus {

qel::BackendKind BackendKind();

} // namespace qelmodbus
