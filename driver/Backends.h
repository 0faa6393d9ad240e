// The backends libqel.so can open, one row each (Backends.cpp), and the
// driver's own keys, which come before any backend's: the one table that
// chooses. A new backend is a row there, with its settings' table
// (SettingsTable.h) and its own section kind if it has one.
#pragma once

#include "driver/SettingsTable.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qel {

/// Every backend of the build. QEL_BACKEND, or the file's backend key,
/// names one; otherwise the first whose counting variable is set (QEL_MODBUS,
/// even to an empty list, selects the Modbus modules), then the first whose
/// sections the file has; otherwise the last, the simulated board set.
std::span<const BackendKind> Backends();

/// The driver's own settings.
struct DriverSettings
{
    std::optional<std::string> backend; // a backend's name, checked
    std::string record;                 // the record's path, "" for none
};
const Table<DriverSettings>& DriverTable();

/// The driver's keys, then each backend's: what the file is read against
/// and the reference lists.
std::vector<KeySet> AllKeys();

} // namespace qel
