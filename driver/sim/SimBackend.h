// The simulated board set as a backend of libqel.so.
#pragma once

#include "driver/Backend.h"
#include "driver/SettingsFile.h"

#include <span>

namespace qelsim {

/// Opens the simulated board set with its settings (QEL_SIM_BOARDS,
/// QEL_SIM_INIT_STATUS, or their keys in the settings file); stores the board
/// count on success.
qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard);

/// Its keys in the settings file.
std::span<const qel::Key> Keys();

} // namespace qelsim
