// Where the panel's port and addresses land on a module.
//
//   bits       send address s of port p: the 16 coils from (p*8 + s) * 16,
//              bit n on coil base + n; receive address r: the 16 discrete
//              inputs from (p*8 + r - 8) * 16.
//   registers  send address s of port p: holding register p*8 + s; receive
//              address r: input register p*8 + r - 8.
//
// Each counted from the module's offset for that table (Offsets.h; 0 unless
// set), which ModbusBackend adds. The arguments are in range: the dispatch
// has checked them (driver/Arguments.h) before any traffic.
#pragma once

#include "Settings.h"
#include "driver/Arguments.h"

#include <cstdint>

namespace qelmodbus {

constexpr std::uint16_t kBitsPerWord = 16;

/// The first coil or discrete input, or the register, of the word at `slot`
/// (a send address, or a receive address less 8) of `port`.
constexpr std::uint16_t PlaceOf(Table table, std::uint16_t port, std::uint16_t slot)
{
    const auto word = std::uint16_t(port * qel::kSendAddresses + slot);
    return table == Table::Bits ? std::uint16_t(word * kBitsPerWord) : word;
}

constexpr std::uint16_t OutputPlace(Table table, std::uint16_t port, std::uint16_t sa)
{
    return PlaceOf(table, port, sa);
}

constexpr std::uint16_t InputPlace(Table table, std::uint16_t port, std::uint16_t ra)
{
    return PlaceOf(table, port, std::uint16_t(ra - qel::kReceiveBase));
}

} // namespace qelmodbus
