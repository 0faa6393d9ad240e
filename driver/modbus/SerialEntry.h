// The module list's entries for Modbus RTU, beside the TCP ones (Settings.h):
//
//   rtu:[OPTION:]...DEVICE      a unit on the serial line at DEVICE
//   rtu+tcp:HOST[:PORT][/UNIT]  a unit behind a serial device server that
//                               carries RTU frames on a TCP port
//
// DEVICE is an absolute path and runs to the end of the entry, so any name
// works, /dev/serial/by-id/... and /dev/serial/by-path/... ones (which hold
// ':' and '-') included; only ',' cannot appear in it, as it ends the entry.
// The options come before it, each ended by ':', in any order, each at most
// once:
//
//   unit=N   the unit, 1-247 (default 1; 0 would broadcast to every unit)
//   BAUD     the baud rate, such as 19200 (default 9600)
//   8N1      data bits 5-8, parity N, E or O, stop bits 1 or 2 (default 8N1)
//   rs485    switch the port into RS-485 mode once it is open
//   gap=MS   quiet time before each request, 0-1000 ms (default 0)
//
// On Windows DEVICE is a port's name instead, COMn (n from 1 to 255) or
// \\.\COMn, in any case, after the last ':'; it is named COMn from then on.
//
// HOST and PORT are as for TCP (port default 502), the unit 1-247 (default 1).
// An entry is serial when it starts with "rtu:" and the text before its first
// '/' ends with ':', so "rtu:502/3", a TCP module named rtu, stays one.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace qelmodbus {

struct Endpoint;

/// What DEVICE is on this platform, for a hint after a malformed entry.
#ifdef _WIN32
inline constexpr const char* kDeviceIs = "DEVICE a port such as COM3";
#else
inline constexpr const char* kDeviceIs = "DEVICE an absolute path";
#endif

/// Whether `entry` is a serial entry, or an RTU-over-TCP one.
bool IsSerialEntry(std::string_view entry);
bool IsRtuOverTcpEntry(std::string_view entry);

/// Fills `module` from one serial entry; returns why it is malformed, or an
/// empty string.
std::string ParseSerialEntry(std::string_view entry, Endpoint& module);

/// Why `module` cannot share its device with the units listed before it
/// (their line settings differ), or an empty string.
std::string CheckSharedLine(std::span<const Endpoint> before, const Endpoint& module);

} // namespace qelmodbus
