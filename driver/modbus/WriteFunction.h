// Which function writes a module's words on the registers table: Write
// Single Register (0x06, the default) or Write Multiple Registers (0x10, a
// list of one register), for modules that accept only the latter. Like the
// offsets (Offsets.h), a key of each [module] in the settings file (write =
// multiple) or a variable listing one entry per module
// (QEL_MODBUS_WRITE=,multiple); an entry left empty, or left out at the end,
// is single. The bits table always writes with Write Multiple Coils (0x0F),
// so any entry there fails the open rather than being ignored.
#pragma once

#include "Transport.h"

#include <string>
#include <string_view>

namespace qelmodbus {

enum class Table;

/// The function writing a module's words on `table` when nothing says otherwise.
Function DefaultWrite(Table table);

/// Sets `function` to what `value` (single or multiple) chooses on `table`;
/// returns why it cannot, or "".
std::string ChooseWrite(std::string_view value, Table table, Function& function);

} // namespace qelmodbus
