// Which function writes a module's words on the registers table: Write
// Single Register (0x06, the default) or Write Multiple Registers (0x10, a
// list of one register), for modules that accept only the latter. Like the
// offsets (Offsets.h), a list with one entry per module
// (QEL_MODBUS_WRITE=,multiple) or a key of each [module] in the settings file
// (write = multiple); an entry left empty, or left out at the end, is single.
// The bits table always writes with Write Multiple Coils (0x0F), so any
// entry there fails the open rather than being ignored.
#pragma once

#include "Settings.h"
#include "Transport.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qelmodbus {

/// The settings file's check of one [module]'s key.
std::string WhyNotAWrite(std::string_view value);

/// The function writing each of `modules` modules' words on `table`, from
/// QEL_MODBUS_WRITE looked up with `value`; or, in `error`, the one line to
/// log.
struct ParsedWrites
{
    std::vector<Function> functions;
    std::string error;
};
ParsedWrites ParseWrites(std::size_t modules, Table table,
                         const char* (*value)(const char* variable));

} // namespace qelmodbus
