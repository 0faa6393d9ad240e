// The simulated board set as a backend of libqel.so.
#pragma once

#include "driver/Backend.h"

namespace qelsim {

/// Opens the simulated board set with its settings from the environment
/// (QEL_SIM_BOARDS, QEL_SIM_INIT_STATUS); stores the board count on success.
qel::Opened OpenFromEnvironment(std::uint16_t* totalBoard);

} // namespace qelsim
