/*
 * Recognises and parses the module entries for RTU units on a serial line. ParseSerialEntry finds
 * the device first, because its position marks where the options end, then passes each option
 * before it to ApplyOption, which checks it and stores it in the Endpoint. DeviceAt and Device
 * hold what differs between Windows port names and POSIX paths. Errors travel back as text, an
 * empty string meaning success, and CheckSharedLine then compares a parsed unit with those listed
 * before it.
 */
#include "SerialEntry.h"

#include "Settings.h"
#include "driver/Number.h"

#ifdef _WIN32
#include "win32/PortNames.h"
#endif

namespace qelmodbus {

namespace {

constexpr std::string_view kSerial = "rtu:";
constexpr std::string_view kRtuOverTcp = "rtu+tcp:";

bool IsFrameFormat(std::string_view option)
{
    return option.size() == 3 && option[0] >= '5' && option[0] <= '8' &&
           std::string_view("NEO").find(option[1]) != std::string_view::npos &&
           (option[2] == '1' || option[2] == '2');
}

// Applies one option; returns why it is not one, or an empty string. `seen`
// holds the kinds already given, so that none comes twice.
std::string ApplyOption(std::string_view option, Endpoint& module, std::string& seen)
{
    // Records one letter per kind of option, not its text, so "unit=3:unit=4" is refused at the
    // second unit and the first value stays. It is called after the value is checked, so a
    // malformed repeat is reported as malformed.
    const auto once = [&](char kind) {
        if (seen.find(kind) != seen.npos)
            return false;
        seen += kind;
        return true;
    };
    const std::string quoted = "'" + std::string(option) + "'";
    Line& line = module.line;
    if (option.starts_with("unit=")) {
        const UnitRange units = UnitsOf(Framing::Rtu);
        // The range 0 to 255 keeps the later cast to a byte exact; which of these units RTU
        // accepts is decided by units.Takes.
        const auto unit = qel::ParseDecimal(option.substr(5), 0, 255);
        if (!unit || !units.Takes(*unit))
            return "unit " + quoted + " is not a number " + units.text;
        if (!once('u'))
            return "gives the unit twice";
        module.unit = std::uint8_t(*unit);
    } else if (option.starts_with("gap=")) {
        const auto ms = qel::ParseDecimal(option.substr(4), 0, 1000);
        if (!ms)
            return "gap " + quoted + " is not a number of milliseconds from 0 to 1000";
        if (!once('g'))
            return "gives the gap twice";
        line.gap = std::chrono::milliseconds(*ms);
    } else if (option == "rs485") {
        if (!once('r'))
            return "gives rs485 twice";
        line.rs485 = true;
    } else if (IsFrameFormat(option)) {
        if (!once('f'))
            return "gives the data bits, parity and stop bits twice";
        line.dataBits = std::uint8_t(option[0] - '0');
        line.parity = option[1];
        line.stopBits = std::uint8_t(option[2] - '0');
    } else if (!option.empty() && option.find_first_not_of("0123456789") == option.npos) {
        // Digits alone mean a baud rate. A frame format such as 8N1 has a letter in the middle, so
        // the two cannot be confused.
        const auto baud = qel::ParseDecimal(option, 1, 4000000);
        if (!baud || !IsBaudRate(*baud))
            return "baud rate " + quoted + " is not one a serial port can be set to";
        if (!once('b'))
            return "gives the baud rate twice";
        line.baud = *baud;
    } else {
        return quoted + " is not an option (unit=N, a baud rate, 8N1, rs485 or gap=MS)";
    }
    return {};
}

#ifdef _WIN32

// DEVICE is the last field: what follows the last ':' (a port's name holds
// none), when it is empty or reads as meant for a port.
std::size_t DeviceAt(std::string_view entry)
{
    // Without any ':' rfind gives npos, and adding 1 wraps it to 0, so the whole entry is looked
    // at.
    const std::size_t at = entry.rfind(':') + 1;
    const std::string_view device = entry.substr(at);
    // Setting bit 0x20 turns an ASCII capital into its small letter, so "COM3" and "com3" both
    // match.
    const bool port = device.empty() || device.starts_with("\\\\.\\") ||
                      (device.size() >= 3 && (device[0] | 0x20) == 'c' &&
                       (device[1] | 0x20) == 'o' && (device[2] | 0x20) == 'm');
    return port ? at : entry.npos;
}

// "COMn" for a port's name, however the entry wrote it, so that "com3" and
// "\\.\COM3" are the one line; why not, for a name no port has.
std::string Device(std::string_view device, std::string& name)
{
    if (device.empty())
        return "names no device (a port, such as COM3)";
    const unsigned number = win32::PortNumber(device);
    if (number == 0)
        return "names '" + std::string(device) + "', which is no port's name (COM1 to COM255)";
    name = "COM" + std::to_string(number);
    return {};
}

#else

// DEVICE is an absolute path: from the first '/' to the end of the entry.
std::size_t DeviceAt(std::string_view entry)
{
    // The first '/' counts only when a ':' stands right before it; later colons belong to the
    // path.
    const std::size_t at = entry.find('/');
    return at == entry.npos || !entry.substr(0, at).ends_with(':') ? entry.npos : at;
}

std::string Device(std::string_view device, std::string& name)
{
    if (device.empty())
        return "names no device (an absolute path, such as /dev/ttyUSB0)";
    name = std::string(device);
    return {};
}

#endif

} // namespace

bool IsSerialEntry(std::string_view entry)
{
    if (!entry.starts_with(kSerial))
        return false;
#ifdef _WIN32
    return DeviceAt(entry) != entry.npos;
#else
    // No '/' at all is a serial entry without its device.
    const std::string_view head = entry.substr(0, entry.find('/'));
    // For "rtu:502/3" the head is "rtu:502", which does not end with ':', so the entry is not
    // serial. For "rtu:/dev/ttyS0" it is "rtu:", which does.
    return head.ends_with(':');
#endif
}

bool IsRtuOverTcpEntry(std::string_view entry)
{
    return entry.starts_with(kRtuOverTcp);
}

std::string ParseSerialEntry(std::string_view entry, Endpoint& module)
{
    const std::string quoted = "'" + std::string(entry) + "'";
    module.framing = Framing::Rtu;
    // When no device is found, npos becomes the entry's length, so substr yields an empty text and
    // Device reports it as missing.
    const std::size_t device = std::min(DeviceAt(entry), entry.size());
    if (const std::string why = Device(entry.substr(device), module.line.device); !why.empty())
        return quoted + " " + why;
    std::string seen;
    std::size_t start = kSerial.size();
    // A device that was found after the prefix has a ':' just before it, so each find stops in
    // front of the device. In "rtu:unit=3:19200:/dev/ttyS0" the device is at 17; the options start
    // at 4 and 11, and the next start, 17, ends the loop. On a bad option the module keeps what
    // was already applied.
    while (start < device) {
        const std::size_t end = entry.find(':', start);
        const std::string why = ApplyOption(entry.substr(start, end - start), module, seen);
        if (!why.empty())
            return quoted + ": " + why;
        start = end + 1;
    }
    return {};
}

std::string CheckSharedLine(std::span<const Endpoint> before, const Endpoint& module)
{
    if (module.framing != Framing::Rtu)
        return {};
    for (const Endpoint& other : before) {
        // Repeating a device is fine while the line settings are equal, as its units share one
        // port. The names are compared as text, so two paths to the same port count as different
        // devices.
        if (other.framing == Framing::Rtu && other.line.device == module.line.device &&
            !(other.line == module.line))
            return "the units on " + module.line.device + " give it different settings (" +
                   other.line.Format() + ", " + module.line.Format() + ")";
    }
    return {};
}

} // namespace qelmodbus
