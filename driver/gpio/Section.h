// The GPIO backend's settings, one [gpio] section a board (board k the k-th),
// as one table of keys (driver/SettingsTable.h):
//
//   key             variable              value
//   chip            QEL_GPIO              /dev/gpiochip2, gpiochip2 or a label;
//                                         in every section, and set, the
//                                         variable chooses this backend
//   active_low      QEL_GPIO_ACTIVE_LOW   yes or no (default no)
//   bias            QEL_GPIO_BIAS         the inputs': as-is (default),
//                                         pull-up, pull-down, disabled
//   drive           QEL_GPIO_DRIVE        the outputs': push-pull (default),
//                                         open-drain, open-source
//   portP.sendA     QEL_GPIO_PORTP_SENDA  P 0 or 1, A 0-7: the outputs of
//                                         that word
//   portP.receiveA  QEL_GPIO_PORTP_RECEIVEA   A 8-15: the inputs of that word
//
// LINES lists up to 16 lines, bit 0's first, separated by blanks: each an
// offset (5), a range of offsets (0-15), or a line's name (DI3). An address
// no key gives is not on the board.
#pragma once

#include "Config.h"
#include "driver/SettingsTable.h"

#include <vector>

namespace qelgpio {

struct Settings
{
    std::vector<BoardConfig> boards;
};

/// Its keys: the table the settings are read by.
const qel::Table<Settings>& SettingsTable();

} // namespace qelgpio
