#include "Offsets.h"

namespace qelmodbus {

std::string WhyNotAnOffset(std::uint32_t highest)
{
    return "is not a protocol address from 0 to " + std::to_string(highest) +
           " (the panel's 16 words from it must fit below 65536)";
}

} // namespace qelmodbus
