// The Modbus backend's settings, as read at open from the environment or
// from their keys in the settings file (ModbusBackend.cpp's Keys):
//   QEL_MODBUS             comma-separated modules host[:port][/unit]; module k
//                          is board k. Host: IPv4, IPv6 in brackets, or a name.
//                          Port 1-65535 (default 502), unit 0-247 or 255
//                          (default 1). Serial (RTU) and RTU-over-TCP entries
//                          stand beside them: SerialEntry.h.
//   QEL_MODBUS_TABLE       bits (default) or registers
//   QEL_MODBUS_TIMEOUT_MS  response timeout, 10-10000 ms (default 50); connecting
//                          waits as long again
//   QEL_MODBUS_RESTORE     yes (default) or no: whether a module that comes back
//                          after an outage gets the last word of each of its
//                          send addresses again
//   QEL_TRACE              1 or yes: one line per request (TracingTransport.h);
//                          0 or no (default)
#pragma once

#include "Line.h"
#include "Offsets.h"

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
};

/// The settings, or the one line to log naming the setting and its value. nullptr means unset (the
/// default), except that the module list is always given.
struct ParsedSettings
{
    std::optional<Settings> settings;
    std::string error;
};
ParsedSettings ParseSettings(const char* modules, const char* table, const char* timeoutMs,
                             const char* restore = nullptr, const char* trace = nullptr);

/// Why one value is malformed, or "": the checks ParseSettings makes, for
/// the settings file's keys (one module list entry, the table, the timeout,
/// the restore).
std::string WhyNotAnEntry(std::string_view entry);
std::string WhyNotATable(std::string_view name);
std::string WhyNotATimeout(std::string_view ms);
std::string WhyNotARestore(std::string_view value);
std::string WhyNotATrace(std::string_view value);

} // namespace qelmodbus
