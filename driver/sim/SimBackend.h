// The simulated board set as a backend of libqel.so, and its settings:
//
//   key              variable             value
//   sim_boards       QEL_SIM_BOARDS       number of boards, 0-65535 (default 1)
//   sim_init_status  QEL_SIM_INIT_STATUS  status the open returns, 0-65535
//                                         (default 0); non-zero simulates a
//                                         driver that fails to open
//
// A value that is not a decimal number in range (driver/Number.h) fails the
// open with kBadSetting and one line naming the setting and its value.
#pragma once

#include "driver/Backend.h"
#include "driver/SettingsTable.h"

#include <cstdint>

namespace qelsim {

struct Settings
{
    std::uint16_t boards = 1;
    std::uint16_t initStatus = 0;
};

/// Its keys: the table the settings are read by.
const qel::Table<Settings>& SettingsTable();

/// Opens the simulated board set with `settings`: the status of a failing
/// open when initStatus is not 0, else the boards, their count stored.
qel::Opened Open(const Settings& settings, std::uint16_t* totalBoard);

} // namespace qelsim
