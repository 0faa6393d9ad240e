// Where a module's tables begin for the panel: the first coil, discrete
// input, holding register and input register that port 0, address 0 lands
// on, as protocol addresses (from 0, as on the wire; a vendor manual's coil
// 00001 is 0). Mapping.h's places count from them. Each is a setting of its
// own, a list with one entry per module (QEL_MODBUS_COILS=0,100), or a key of
// each [module] in the settings file (coils = 100); an entry left empty, or
// left out at the end, is 0, as before there were offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qelmodbus {

struct Offsets
{
    std::uint16_t coils = 0;
    std::uint16_t discreteInputs = 0;
    std::uint16_t holdingRegisters = 0;
    std::uint16_t inputRegisters = 0;
    bool operator==(const Offsets&) const = default;
};

/// One of the four settings: its variable, the field it sets, and the
/// highest offset whose 16 words still fit below 65536 (256 bits or 16
/// registers from it).
struct OffsetSetting
{
    const char* variable;
    std::uint16_t Offsets::*field;
    std::uint32_t highest;
};
inline constexpr OffsetSetting kOffsetSettings[] = {
    {"QEL_MODBUS_COILS", &Offsets::coils, 65536 - 256},
    {"QEL_MODBUS_DISCRETE_INPUTS", &Offsets::discreteInputs, 65536 - 256},
    {"QEL_MODBUS_HOLDING_REGISTERS", &Offsets::holdingRegisters, 65536 - 16},
    {"QEL_MODBUS_INPUT_REGISTERS", &Offsets::inputRegisters, 65536 - 16},
};

/// Why one entry of a list is malformed, or "": empty, or a protocol address
/// up to `highest`.
std::string WhyNotAnOffset(std::string_view entry, std::uint32_t highest);
/// The settings file's check of one [module]'s key, where empty is no value.
template <std::uint32_t Highest> std::string WhyNotAnOffsetUpTo(std::string_view entry)
{
    return entry.empty() ? "is empty (leave the key out for 0)" : WhyNotAnOffset(entry, Highest);
}

/// The offsets of `modules` modules from the four lists (nullptr: unset),
/// looked up with `value`; or, in `error`, the one line to log.
struct ParsedOffsets
{
    std::vector<Offsets> offsets;
    std::string error;
};
ParsedOffsets ParseOffsets(std::size_t modules, const char* (*value)(const char* variable));

} // namespace qelmodbus
