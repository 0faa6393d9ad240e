// Modbus RTU's check: CRC-16 with polynomial 0xA001 (0x8005 reflected),
// starting from 0xFFFF, sent low byte first after the frame it covers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qelmodbus {

std::uint16_t Crc16(const std::uint8_t* bytes, std::size_t size);

} // namespace qelmodbus
