/*
 * Computes the checksum bit by bit, low bit first, without a table; an empty input gives 0xFFFF.
 */
#include "Crc16.h"

namespace qelmodbus {

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t n = 0; n < size; ++n) {
        crc ^= bytes[n];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) != 0 ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

} // namespace qelmodbus
