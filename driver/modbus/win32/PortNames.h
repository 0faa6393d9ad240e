// A serial port's names on Windows. An entry gives COMn (n from 1 to 255) or
// \\.\COMn; the port is opened as \\.\COMn, the one form that reaches COM10
// and above; and the ports a machine has are the values under
// HKLM\HARDWARE\DEVICEMAP\SERIALCOMM, which every serial driver (a USB
// adapter's too) fills in while its port is there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qelmodbus::win32 {

/// n for "COMn" or "\\.\COMn" (the letters in either case, no leading 0),
/// n from 1 to 255; 0 for anything else.
unsigned PortNumber(std::string_view device);

/// "\\.\COMn": the name CreateFile opens port n by.
std::string PortPath(unsigned number);

/// The ports SERIALCOMM lists now, by their number ("COM1", "COM3", "COM10"),
/// each once; names that are no COMn come after them, in the registry's order.
std::vector<std::string> ListedPorts();

/// "this machine has COM1 and COM3", "... has COM4", "... has no serial
/// port": the end of the line for a port that does not exist.
std::string PortsThere(const std::vector<std::string>& ports);

} // namespace qelmodbus::win32
