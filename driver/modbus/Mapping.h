// Where the panel's port and addresses land on a module.
//
//   bits       send address s of port p: the 16 coils from (p*8 + s) * 16,
//              bit n on coil base + n; receive address r: the 16 discrete
//              inputs from (p*8 + r - 8) * 16.
//   registers  send address s of port p: holding register p*8 + s; receive
//              address r: input register p*8 + r - 8.
//
// Each counted from the module's offset for that table (Offsets.h; 0 unless
// set), which ModbusBackend adds. Ports 0 and 1, send addresses 0-7 and
// receive addresses 8-15 only; anything else is refused before any traffic.
#pragma once

#include "Settings.h"
#include "Status.h"

#include <cstdint>

namespace qelmodbus {

constexpr std::uint16_t kPorts = 2;
constexpr std::uint16_t kAddresses = 8; // send 0-7, receive 8-15
constexpr std::uint16_t kReceiveBase = 8;
constexpr std::uint16_t kBitsPerWord = 16;

/// A status and, when it is kOk, the first coil or discrete input, or the
/// register, that a call reaches.
struct Place
{
    std::uint16_t status;
    std::uint16_t address;
};

constexpr Place PlaceOf(Table table, std::uint16_t port, std::uint16_t slot)
{
    const auto word = std::uint16_t(port * kAddresses + slot);
    return {kOk, table == Table::Bits ? std::uint16_t(word * kBitsPerWord) : word};
}

constexpr Place OutputPlace(Table table, std::uint16_t port, std::uint16_t sa)
{
    if (port >= kPorts)
        return {kNoSuchPort, 0};
    if (sa >= kAddresses)
        return {kNoSuchAddress, 0};
    return PlaceOf(table, port, sa);
}

constexpr Place InputPlace(Table table, std::uint16_t port, std::uint16_t ra)
{
    if (port >= kPorts)
        return {kNoSuchPort, 0};
    if (ra < kReceiveBase || ra >= kReceiveBase + kAddresses)
        return {kNoSuchAddress, 0};
    return PlaceOf(table, port, std::uint16_t(ra - kReceiveBase));
}

} // namespace qelmodbus
