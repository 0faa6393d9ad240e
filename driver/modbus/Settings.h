// The Modbus backend's settings, read at open from the environment or from
// their keys in the settings file by the one table in Settings.cpp (its rows
// are the reference: docs/settings.md). The module list's entries:
// host[:port][/unit] for Modbus TCP (host: IPv4, IPv6 in brackets, or a
// name; port 1-65535, default 502; unit 0-247 or 255, default 1); the serial
// (RTU) and RTU-over-TCP entries stand beside them (SerialEntry.h).
#pragma once

#include "Line.h"
#include "Offsets.h"
#include "Transport.h"
#include "driver/SettingsTable.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qelmodbus {

enum class Table { Bits, Registers };

/// How a module's requests travel.
enum class Framing {
    Tcp,        // Modbus TCP to host:port
    Rtu,        // RTU frames on the serial line `line`
    RtuOverTcp, // RTU frames on a TCP connection to host:port (a serial device server)
};

struct Endpoint
{
    std::string host; // as listed, without brackets
    std::uint16_t port = 502;
    std::uint8_t unit = 1;
    Framing framing = Framing::Tcp;
    Line line{}; // Framing::Rtu only

    /// host:port/unit, an IPv6 host in brackets, after "rtu+tcp:" for RTU
    /// over TCP; "unit N on DEVICE" for a serial one: how messages name the
    /// module.
    std::string Name() const;
    bool operator==(const Endpoint&) const = default;
};

/// The shortest response timeout accepted. Shorter ones fail against a
/// module on loopback when the machine is busy; bench/ measures replies.
constexpr std::chrono::milliseconds kShortestTimeout{10};

struct Settings
{
    std::vector<Endpoint> modules;
    Table table = Table::Bits;
    std::chrono::milliseconds timeout{50};
    bool restore = true;
    bool trace = false;           // one line per request (TracingTransport.h)
    std::vector<Offsets> offsets; // one per module (Offsets.h); empty or short: 0
    /// The function writing each module's words (WriteFunction.h); empty or
    /// short: the table's default, 0x0F for bits and 0x06 for registers.
    std::vector<Function> writes;
};

/// The units a module takes, by its framing, and how a message states them.
struct UnitRange
{
    std::uint8_t lowest, highest;
    bool all; // 255 too: a TCP module's "whichever unit answers"
    const char* text;
    constexpr bool Takes(std::uint32_t unit) const
    {
        return (unit >= lowest && unit <= highest) || (all && unit == 255);
    }
};
constexpr UnitRange UnitsOf(Framing framing)
{
    // 248-254 are reserved by the protocol. On a serial line, and behind a
    // serial device server, 0 would broadcast to every unit and 255 is no
    // unit.
    return framing == Framing::Tcp ? UnitRange{0, 247, true, "from 0 to 247, or 255"}
                                   : UnitRange{1, 247, false, "from 1 to 247"};
}

/// The keys, each with its parser: what the settings file and the
/// environment are read by.
const qel::Table<Settings>& SettingsTable();

/// The settings from these variables alone (nullptr: unset), or the one
/// line to log naming the variable and its value: the table read over an
/// environment of just them, as tests and tools give it.
struct ParsedSettings
{
    std::optional<Settings> settings;
    std::string error;
};
ParsedSettings ParseSettings(const char* modules, const char* table, const char* timeoutMs,
                             const char* restore = nullptr, const char* trace = nullptr);

} // namespace qelmodbus
