// Where a module's tables begin for the panel: the first coil, discrete
// input, holding register and input register that port 0, address 0 lands
// on, as protocol addresses (from 0, as on the wire; a vendor manual's coil
// 00001 is 0). Mapping.h's places count from them. Each is a key of each
// [module] in the settings file (coils = 100), or a variable listing one
// entry per module (QEL_MODBUS_COILS=0,100); an entry left empty, or left
// out at the end, is 0, as before there were offsets.
#pragma once

#include <cstdint>
#include <string>

namespace qelmodbus {

struct Offsets
{
    std::uint16_t coils = 0;
    std::uint16_t discreteInputs = 0;
    std::uint16_t holdingRegisters = 0;
    std::uint16_t inputRegisters = 0;
    bool operator==(const Offsets&) const = default;
};

/// Why an offset is refused when it is not a protocol address up to
/// `highest`, the last from which the panel's 16 words fit.
std::string WhyNotAnOffset(std::uint32_t highest);

} // namespace qelmodbus
