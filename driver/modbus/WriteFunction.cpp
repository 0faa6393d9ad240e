/*
 * Picks the Modbus function that writes a module's words, from its table and an optional setting;
 * a refusal leaves the caller's `function` untouched.
 */
#include "WriteFunction.h"

#include "Settings.h"

namespace qelmodbus {

Function DefaultWrite(Table table)
{
    return table == Table::Bits ? Function::WriteCoils : Function::WriteRegister;
}

std::string ChooseWrite(std::string_view value, Table table, Function& function)
{
    if (value != "single" && value != "multiple")
        return "is neither 'single' nor 'multiple'";
    // Checked after the spelling, so on the bits table a misspelt value gets the message above.
    if (table == Table::Bits)
        return "is for the registers table; the bits table writes its coils with function 0x0F "
               "(leave it out, or set table = registers)";
    function = value == "multiple" ? Function::WriteRegisters : Function::WriteRegister;
    return "";
}

} // namespace qelmodbus
