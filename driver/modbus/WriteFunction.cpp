/*
 * Chooses the function that writes each module's words, from the table and an optional list with
 * one entry per module. ParseWrites first gives all modules the table's usual function, then lets
 * the list's entries change it.
 */
#include "WriteFunction.h"

#include "Offsets.h"

namespace qelmodbus {

namespace {
constexpr const char* kVariable = "QEL_MODBUS_WRITE";

std::string WhyNotAWriteEntry(std::string_view entry)
{
    return entry.empty() || entry == "single" || entry == "multiple"
               ? ""
               : "is neither 'single' nor 'multiple'";
}
} // namespace

std::string WhyNotAWrite(std::string_view value)
{
    // A list may hold an empty entry to keep a module's place, but a key written with no value is
    // refused.
    return value.empty() ? "is empty (leave the key out for single)" : WhyNotAWriteEntry(value);
}

ParsedWrites ParseWrites(std::size_t modules, Table table,
                         const char* (*value)(const char* variable))
{
    const Function fallback = table == Table::Bits ? Function::WriteCoils : Function::WriteRegister;
    // Sized up front, so that the callback can assign by index and modules without an entry keep
    // the fallback.
    ParsedWrites parsed{std::vector<Function>(modules, fallback), {}};
    const char* text = value(kVariable);
    if (text == nullptr)
        return parsed;
    parsed.error =
        ForEachEntry(kVariable, text, modules, [&](std::size_t k, std::string_view entry) {
            if (std::string why = WhyNotAWriteEntry(entry); !why.empty())
                return why;
            if (!entry.empty() && table == Table::Bits)
                return std::string("is for the registers table; the bits table writes its coils "
                                   "with function 0x0F (leave it out, or set table = registers)");
            // "single" and an empty entry need no step, since the fallback is already
            // WriteRegister here: ",multiple" changes only module 1.
            if (entry == "multiple")
                parsed.functions[k] = Function::WriteRegisters;
            return std::string();
        });
    return parsed;
}

} // namespace qelmodbus
