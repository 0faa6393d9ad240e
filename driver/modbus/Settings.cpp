/*
 * Turns the text of settings into a Settings value through one table that pairs each key with a
 * parser. A parser stores its value and returns an empty string, or returns why the text is
 * refused. Parsers for one board write into vectors that MakeBoards sizes, and MakeBoards and the
 * write parser both depend on the table setting, so that has to be known before them. A module's
 * address is sorted by kind into serial, RTU over TCP or plain TCP, then checked against the
 * boards before it. ParseSettings runs the same table over values handed to it.
 */
#include "Settings.h"

#include "SerialEntry.h"
#include "WriteFunction.h"
#include "driver/Number.h"
#include "driver/SettingsFile.h"

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif
#include <map>
#include <span>
#include <string_view>

namespace qelmodbus {

namespace {

bool Parses(int family, const std::string& text)
{
    // Sixteen bytes hold an IPv6 address, the larger of the two families; only whether the text
    // parses matters, and the bytes are dropped.
    unsigned char address[16];
    return inet_pton(family, text.c_str(), address) == 1;
}

// Letters, digits and inner hyphens in labels of 1-63 characters.
bool IsHostName(std::string_view name)
{
    if (name.empty() || name.size() > 253)
        return false;
    std::size_t start = 0;
    // The bound includes the end so that a trailing dot is seen: for "plc." the second round
    // starts at 4, finds an empty label and refuses the name. Without a further dot, `end` is the
    // size and the next start lies past it, which ends the loop.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('.', start), name.size());
        const std::string_view label = name.substr(start, end - start);
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (const char c : label) {
            const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                            (c >= '0' && c <= '9') || c == '-';
            if (!ok)
                return false;
        }
        start = end + 1;
    }
    return true;
}

/// Fills `module` from one list entry; returns why the entry is malformed,
/// or an empty string.
std::string ParseEndpoint(std::string_view entry, Endpoint& module)
{
    const std::string quoted = "'" + std::string(entry) + "'";
    if (entry.empty())
        return "an empty entry";

    // The unit is cut off first, at the last '/', so the rest is only host and port. "plc/1/2"
    // gives unit 2 and leaves "plc/1", which then fails as a host name. Without a '/' the module
    // keeps the unit it came with.
    if (const auto slash = entry.rfind('/'); slash != entry.npos) {
        const std::string_view unit = entry.substr(slash + 1);
        // The caller must have set the framing already, since it decides the range: 0 and 255 pass
        // for Modbus TCP but not for RTU over TCP, and 250 passes for neither.
        const UnitRange units = UnitsOf(module.framing);
        const auto value = qel::ParseDecimal(unit, 0, 255);
        if (!value || !units.Takes(*value))
            return "unit '" + std::string(unit) + "' of " + quoted + " is not a number " +
                   units.text;
        // Stored before the host and port are checked, so a module is to be used only when the
        // returned string is empty.
        module.unit = std::uint8_t(*value);
        entry = entry.substr(0, slash);
    }

    std::string_view host = entry;
    std::optional<std::string_view> port;
    // "[::1]:1502/3" arrives here as "[::1]:1502" and splits into host "::1" and port "1502"; the
    // brackets are what tells the address's colons from the port's.
    if (entry.starts_with('[')) {
        const auto close = entry.find(']');
        if (close == entry.npos)
            return quoted + " opens '[' without closing it";
        host = entry.substr(1, close - 1);
        const std::string_view rest = entry.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return quoted + " has text after ']' that is not :port";
        // "[::1]:" gives a port that is present but empty, so it goes to the number check below
        // and does not fall back to the default.
        if (!rest.empty())
            port = rest.substr(1);
        if (!Parses(AF_INET6, std::string(host)))
            return "'" + std::string(host) + "' in " + quoted + " is not an IPv6 address";
    } else {
        // One colon separates the port; two mean an unbracketed IPv6 address, in which "::1:502"
        // could be read either way.
        const auto colon = entry.find(':');
        if (colon != entry.npos && entry.find(':', colon + 1) != entry.npos)
            return quoted + " has more than one ':' (an IPv6 address goes in brackets)";
        if (colon != entry.npos) {
            host = entry.substr(0, colon);
            port = entry.substr(colon + 1);
        }
        if (host.empty())
            return quoted + " names no host";
        // All digits and dots is meant as an IPv4 address, never as a name.
        if (host.find_first_not_of("0123456789.") == host.npos) {
            if (!Parses(AF_INET, std::string(host)))
                return "'" + std::string(host) + "' in " + quoted + " is not an IPv4 address";
        } else if (!IsHostName(host)) {
            return "'" + std::string(host) + "' in " + quoted + " is not a host name";
        }
    }
    module.host = std::string(host);

    // Without a port the module keeps the one it came with, 502 for a fresh Endpoint.
    if (port) {
        const auto value = qel::ParseDecimal(*port, 1, 65535);
        if (!value)
            return "port '" + std::string(*port) + "' of " + quoted +
                   " is not a number from 1 to 65535";
        module.port = std::uint16_t(*value);
    }
    return {};
}

// Any entry of the list: TCP, serial or RTU over TCP. An entry that looks
// meant as one of the RTU kinds but is not gets that kind's form as a hint.
std::string ParseEntry(std::string_view entry, Endpoint& module)
{
    if (IsSerialEntry(entry))
        return ParseSerialEntry(entry, module);
    // What is neither serial nor RTU over TCP is read as plain TCP, and the serial hint is added
    // only if that fails too. An entry such as "rtu:502" that reaches this point is therefore a
    // host named rtu.
    if (!IsRtuOverTcpEntry(entry)) {
        const std::string why = ParseEndpoint(entry, module);
        if (why.empty() || !entry.starts_with("rtu:"))
            return why;
        return why + " (a serial entry is rtu:[OPTION:]...DEVICE, " + kDeviceIs + ")";
    }
    // Set before ParseEndpoint, which takes the unit range from it: "rtu+tcp:plc/0" is refused
    // while "plc/0" is accepted.
    module.framing = Framing::RtuOverTcp;
    // Only the first colon ends the scheme, so "rtu+tcp:plc:4001/2" leaves "plc:4001/2", the same
    // form as a TCP entry.
    const std::string_view rest = entry.substr(entry.find(':') + 1);
    const std::string why = rest.empty() ? "names no host" : ParseEndpoint(rest, module);
    if (why.empty())
        return why;
    return "'" + std::string(entry) + "': " + why + " (RTU over TCP is rtu+tcp:HOST[:PORT][/UNIT])";
}

std::string ParseAddress(std::string_view value, Settings& settings, std::size_t board)
{
    Endpoint& module = settings.modules[board];
    if (const std::string why = ParseEntry(value, module); !why.empty())
        return why;
    // Compares this module with the lower-numbered boards only, so those must be filled in
    // already; a conflict is reported on the later of the two. Board 0 is compared with nothing.
    return CheckSharedLine(std::span(settings.modules).first(board), module);
}

std::string ParseTable(std::string_view value, Settings& settings, std::size_t)
{
    if (value != "bits" && value != "registers")
        return "is neither 'bits' nor 'registers'";
    settings.table = value == "bits" ? Table::Bits : Table::Registers;
    return "";
}

std::string ParseTimeout(std::string_view value, Settings& settings, std::size_t)
{
    // The lower bound follows kShortestTimeout, but the range shown in the timeout_ms row is plain
    // text and has to be changed along with it.
    const auto ms = qel::ParseDecimal(value, kShortestTimeout.count(), 10000);
    if (!ms)
        return "is not a number of milliseconds from " + std::to_string(kShortestTimeout.count()) +
               " to 10000";
    settings.timeout = std::chrono::milliseconds(*ms);
    return "";
}

std::string ParseRestore(std::string_view value, Settings& settings, std::size_t)
{
    if (value != "yes" && value != "no")
        return "is neither 'yes' nor 'no'";
    settings.restore = value == "yes";
    return "";
}

std::string ParseTrace(std::string_view value, Settings& settings, std::size_t)
{
    if (value != "1" && value != "yes" && value != "0" && value != "no")
        return "is none of '1', 'yes', '0' and 'no'";
    settings.trace = value == "1" || value == "yes";
    return "";
}

// One parser serves the four offset keys: `Field` picks the member to fill and `Highest` the
// largest value taken. Both limits used below fit in 16 bits, so the cast loses nothing.
template <std::uint16_t Offsets::*Field, std::uint32_t Highest>
std::string ParseOffset(std::string_view value, Settings& settings, std::size_t board)
{
    const auto offset = qel::ParseDecimal(value, 0, Highest);
    if (!offset)
        return WhyNotAnOffset(Highest);
    settings.offsets[board].*Field = std::uint16_t(*offset);
    return "";
}

std::string ParseWrite(std::string_view value, Settings& settings, std::size_t board)
{
    // Reads the table and this board's slot, so it gives the right answer only after the table is
    // parsed and MakeBoards has run.
    return ChooseWrite(value, settings.table, settings.writes[board]);
}

// Board by board, the defaults, once the table is known.
void MakeBoards(Settings& settings, std::size_t boards)
{
    settings.modules.resize(boards);
    settings.offsets.resize(boards);
    // Replaces the whole vector, unlike the two resizes above, which keep elements already there;
    // a write function parsed before this call would be lost.
    settings.writes.assign(boards, DefaultWrite(settings.table));
}

// The highest offset whose 16 words still fit below 65536: 256 bits, or 16
// registers, from it.
constexpr std::uint32_t kHighestBit = 65536 - 256;
// 65520 + 15 and, for bits, 65280 + 255 both end at 65535, the last protocol address.
constexpr std::uint32_t kHighestRegister = 65536 - 16;

using Scope = qel::Key::Scope;
constexpr const char* kOffsetEmpty = "is empty (leave the key out for 0)";
// Each row holds the key's texts and then its parser. The ranges here are only text, while the
// bounds applied are in the parsers and their constants: "0-65280" goes with kHighestBit and
// "0-65520" with kHighestRegister, so change them together.
constexpr qel::Row<Settings> kRows[] = {
    {{"address", "QEL_MODBUS", Scope::Section, true, "entry",
      "host[:port][/unit] (Modbus TCP), rtu:[OPTION:]...DEVICE (RTU on a serial line), "
      "rtu+tcp:HOST[:PORT][/UNIT] (RTU over TCP)",
      "none",
      "Where the module is (port 502 and unit 1 when not given; an IPv6 address in brackets); "
      "[module] k is board k - 1. The variable lists them, comma-separated, and set, even to an "
      "empty list, chooses this backend."},
     ParseAddress},
    {{"table", "QEL_MODBUS_TABLE", Scope::Driver, false, "name", "bits, registers", "bits",
      "Where the words go: coils and discrete inputs, or holding and input registers."},
     ParseTable},
    {{"timeout_ms", "QEL_MODBUS_TIMEOUT_MS", Scope::Driver, false, "number", "10-10000", "50",
      "How long a module has to answer, in milliseconds; connecting waits as long again. A "
      "module that fails is asked again once a second."},
     ParseTimeout},
    {{"restore", "QEL_MODBUS_RESTORE", Scope::Driver, false, "name", "yes, no", "yes",
      "Whether a module back after an outage gets the last word of each send address again."},
     ParseRestore},
    {{"trace", "QEL_TRACE", Scope::Driver, false, "name", "1, yes, 0, no", "no",
      "One line per request on stderr and in the system log: link, unit, function, address, "
      "count, result."},
     ParseTrace},
    {{"coils", "QEL_MODBUS_COILS", Scope::Section, false, "number", "0-65280", "0",
      "The protocol address (from 0) of the module's first coil: where port 0, send address 0 "
      "lands.",
      kOffsetEmpty},
     ParseOffset<&Offsets::coils, kHighestBit>},
    {{"discrete_inputs", "QEL_MODBUS_DISCRETE_INPUTS", Scope::Section, false, "number", "0-65280",
      "0",
      "The protocol address of the module's first discrete input: where port 0, receive address "
      "8 lands.",
      kOffsetEmpty},
     ParseOffset<&Offsets::discreteInputs, kHighestBit>},
    {{"holding_registers", "QEL_MODBUS_HOLDING_REGISTERS", Scope::Section, false, "number",
      "0-65520", "0", "The protocol address of the module's first holding register.", kOffsetEmpty},
     ParseOffset<&Offsets::holdingRegisters, kHighestRegister>},
    {{"input_registers", "QEL_MODBUS_INPUT_REGISTERS", Scope::Section, false, "number", "0-65520",
      "0", "The protocol address of the module's first input register.", kOffsetEmpty},
     ParseOffset<&Offsets::inputRegisters, kHighestRegister>},
    {{"write", "QEL_MODBUS_WRITE", Scope::Section, false, "name", "single, multiple", "single",
      "On the registers table, Write Single Register (0x06) or Write Multiple Registers (0x10, "
      "one register); refused on the bits table, which writes with 0x0F.",
      "is empty (leave the key out for single)"},
     ParseWrite},
};

} // namespace

const qel::Table<Settings>& SettingsTable()
{
    // Static, so the reference returned stays valid for the life of the program; being constexpr,
    // it does not depend on the order in which other statics are initialised.
    static constexpr qel::Table<Settings> kTable{"modbus", "module", kRows, MakeBoards};
    return kTable;
}

std::string Endpoint::Name() const
{
    if (framing == Framing::Rtu)
        return "unit " + std::to_string(unit) + " on " + line.device;
    const std::string scheme = framing == Framing::RtuOverTcp ? "rtu+tcp:" : "";
    // A parsed host holds a colon only if it was an IPv6 address, since host names refuse one.
    // "::1" with port 502 and unit 1 becomes "[::1]:502/1", which can be parsed again as an entry.
    const bool v6 = host.find(':') != host.npos;
    return scheme + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/" +
           std::to_string(unit);
}

ParsedSettings ParseSettings(const char* modules, const char* table, const char* timeoutMs,
                             const char* restore, const char* trace)
{
    // A null value stands for an unset variable.
    const std::map<std::string_view, const char*> given = {
        {"QEL_MODBUS", modules},
        {"QEL_MODBUS_TABLE", table},
        {"QEL_MODBUS_TIMEOUT_MS", timeoutMs},
        {"QEL_MODBUS_RESTORE", restore},
        {"QEL_TRACE", trace},
    };
    const qel::Parsed<Settings> parsed =
        qel::Parse(SettingsTable(), qel::SettingsFile{}, [&](const char* name) -> const char* {
            // A name outside the map, such as QEL_MODBUS_COILS, is answered as unset too, so
            // offsets and write functions cannot be given through this function.
            const auto value = given.find(name);
            return value == given.end() ? nullptr : value->second;
        });
    return {parsed.settings, parsed.failure.line};
}

} // namespace qelmodbus
