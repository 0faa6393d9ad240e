/*
 * Turns the text of the Modbus settings into a checked Settings, or into one line saying which
 * value was refused and why. ParseSettings takes its strings in a fixed order, the module list
 * first, and returns at the first one that fails. A list entry goes through ParseEntry, which
 * picks the serial, RTU over TCP or plain TCP form and fills an Endpoint. The WhyNot functions
 * judge a single value and return an empty string for a good one; ParseSettings uses them too,
 * apart from the one for list entries, where it calls ParseEntry itself.
 */
#include "Settings.h"

#include "SerialEntry.h"
#include "driver/Number.h"

#include <arpa/inet.h>
#include <string_view>

namespace qelmodbus {

namespace {

bool Parses(int family, const std::string& text)
{
    // An IPv6 address takes all 16 bytes, an IPv4 one the first 4. The bytes are dropped: only
    // whether the text parses matters.
    unsigned char address[16];
    return inet_pton(family, text.c_str(), address) == 1;
}

// Letters, digits and inner hyphens in labels of 1-63 characters.
bool IsHostName(std::string_view name)
{
    if (name.empty() || name.size() > 253)
        return false;
    std::size_t start = 0;
    // The bound is inclusive so that a name ending in a dot is refused: "a." gives the label "a"
    // with end 1, then start 2 equals the size and the next label is empty. After a last label
    // without a dot, end is the size, start passes it and the loop stops.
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
    // Taken before the unit is cut off below, so that messages show the entry as it was listed.
    const std::string quoted = "'" + std::string(entry) + "'";
    if (entry.empty())
        return "an empty entry";

    // The unit comes off first, so the host and port parsing below never sees it. Without a slash
    // the module keeps its default unit.
    if (const auto slash = entry.rfind('/'); slash != entry.npos) {
        const std::string_view unit = entry.substr(slash + 1);
        // 248-254 are reserved: libmodbus refuses them and would go on
        // addressing its default unit 255, another device behind a gateway.
        const auto value = qel::ParseDecimal(unit, 0, 255);
        if (!value || (*value > 247 && *value < 255))
            return "unit '" + std::string(unit) + "' of " + quoted +
                   " is not a number from 0 to 247, or 255";
        module.unit = std::uint8_t(*value);
        entry = entry.substr(0, slash);
    }

    std::string_view host = entry;
    // Stays empty when no port is given, which keeps the default. A colon with nothing after it is
    // a port of no characters and goes to the number check instead.
    std::optional<std::string_view> port;
    if (entry.starts_with('[')) {
        const auto close = entry.find(']');
        if (close == entry.npos)
            return quoted + " opens '[' without closing it";
        // "[::1]:1502/3" arrives here as "[::1]:1502": close is 4, the host is the 3 characters
        // "::1", and the rest ":1502" gives port "1502".
        host = entry.substr(1, close - 1);
        const std::string_view rest = entry.substr(close + 1);
        if (!rest.empty() && rest.front() != ':')
            return quoted + " has text after ']' that is not :port";
        if (!rest.empty())
            port = rest.substr(1);
        if (!Parses(AF_INET6, std::string(host)))
            return "'" + std::string(host) + "' in " + quoted + " is not an IPv6 address";
    } else {
        const auto colon = entry.find(':');
        // With two colons, as in a bare "::1", the end of the host would be a guess.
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
    // Stored without brackets; Endpoint::Name puts them back.
    module.host = std::string(host);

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
    if (!IsRtuOverTcpEntry(entry)) {
        // Text starting with "rtu:" that reaches this point is read as a host named rtu and a
        // port. The hint is added only if that reading fails too.
        const std::string why = ParseEndpoint(entry, module);
        if (why.empty() || !entry.starts_with("rtu:"))
            return why;
        return why + " (a serial entry is rtu:[OPTION:]...DEVICE, DEVICE an absolute path)";
    }
    module.framing = Framing::RtuOverTcp;
    const std::string_view rest = entry.substr(entry.find(':') + 1);
    // An empty rest is caught first, so that the message speaks of the host and not of an empty
    // entry.
    std::string why = rest.empty() ? "names no host" : ParseEndpoint(rest, module);
    // ParseEndpoint lets units 0 and 255 through, which suit TCP; RTU frames here need a unit that
    // belongs to one device.
    if (why.empty() && (module.unit == 0 || module.unit > 247))
        why = "unit " + std::to_string(module.unit) + " is not a number from 1 to 247";
    if (why.empty())
        return why;
    return "'" + std::string(entry) + "': " + why + " (RTU over TCP is rtu+tcp:HOST[:PORT][/UNIT])";
}

// The setting and its value, quoted so that a stray blank shows.
std::string Complaint(const char* name, const char* value, const std::string& why)
{
    // Gives for example QEL_MODBUS_TABLE='coils': is neither 'bits' nor 'registers'. The value
    // must not be null; callers get here only after testing for that.
    return std::string(name) + "='" + value + "': " + why;
}

} // namespace

std::string WhyNotAnEntry(std::string_view entry)
{
    Endpoint module;
    return ParseEntry(entry, module);
}

std::string WhyNotATable(std::string_view name)
{
    return name == "bits" || name == "registers" ? "" : "is neither 'bits' nor 'registers'";
}

std::string WhyNotATimeout(std::string_view ms)
{
    // Both bounds are also used where ParseSettings converts the value, so the two calls must
    // change together.
    return qel::ParseDecimal(ms, kShortestTimeout.count(), 10000)
               ? ""
               : "is not a number of milliseconds from " +
                     std::to_string(kShortestTimeout.count()) + " to 10000";
}

std::string WhyNotARestore(std::string_view value)
{
    return value == "yes" || value == "no" ? "" : "is neither 'yes' nor 'no'";
}

std::string WhyNotATrace(std::string_view value)
{
    return value == "1" || value == "yes" || value == "0" || value == "no"
               ? ""
               : "is none of '1', 'yes', '0' and 'no'";
}

// The port and unit are printed even when they are the defaults: host "::1" alone gives
// "[::1]:502/1". A colon in the host is enough to tell IPv6, because ParseEndpoint refuses one in
// names and IPv4 addresses.
std::string Endpoint::Name() const
{
    if (framing == Framing::Rtu)
        return "unit " + std::to_string(unit) + " on " + line.device;
    const std::string scheme = framing == Framing::RtuOverTcp ? "rtu+tcp:" : "";
    const bool v6 = host.find(':') != host.npos;
    return scheme + (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port) + "/" +
           std::to_string(unit);
}

ParsedSettings ParseSettings(const char* modules, const char* table, const char* timeoutMs,
                             const char* restore, const char* trace)
{
    Settings settings;
    // A null list and an empty one are alike: no modules and no error.
    const std::string_view list = modules ? modules : "";
    if (!list.empty()) {
        std::size_t start = 0;
        while (true) {
            // Without a further comma the end is the list's size. For "a," the second round starts
            // at 2, the size, and hands ParseEntry an empty entry, so a trailing comma is not
            // ignored.
            const std::size_t end = std::min(list.find(',', start), list.size());
            // Declared inside the loop so that a unit or port from one entry cannot carry over to
            // the next.
            Endpoint module;
            const std::string why = ParseEntry(list.substr(start, end - start), module);
            if (!why.empty())
                return {std::nullopt, Complaint("QEL_MODBUS", modules, why)};
            settings.modules.push_back(module);
            if (end == list.size())
                break;
            start = end + 1;
        }
        // Board numbers are 16 bits wide in the driver's calls.
        if (settings.modules.size() > 0xFFFF)
            return {std::nullopt, Complaint("QEL_MODBUS", modules, "more than 65535 modules")};
        // Compares entries with one another, so it has to wait until the whole list is parsed.
        if (const std::string why = CheckSharedLines(settings.modules); !why.empty())
            return {std::nullopt, Complaint("QEL_MODBUS", modules, why)};
    }

    // Here and below, null keeps the default while an empty string is checked like any other
    // value, and refused.
    if (table != nullptr) {
        if (const std::string why = WhyNotATable(table); !why.empty())
            return {std::nullopt, Complaint("QEL_MODBUS_TABLE", table, why)};
        settings.table = std::string_view(table) == "bits" ? Table::Bits : Table::Registers;
    }

    if (timeoutMs != nullptr) {
        if (const std::string why = WhyNotATimeout(timeoutMs); !why.empty())
            return {std::nullopt, Complaint("QEL_MODBUS_TIMEOUT_MS", timeoutMs, why)};
        // The same call has just succeeded in WhyNotATimeout, so there is a value to dereference.
        settings.timeout = std::chrono::milliseconds(
            *qel::ParseDecimal(timeoutMs, kShortestTimeout.count(), 10000));
    }

    if (restore != nullptr) {
        if (const std::string why = WhyNotARestore(restore); !why.empty())
            return {std::nullopt, Complaint("QEL_MODBUS_RESTORE", restore, why)};
        settings.restore = std::string_view(restore) == "yes";
    }

    if (trace != nullptr) {
        if (const std::string why = WhyNotATrace(trace); !why.empty())
            return {std::nullopt, Complaint("QEL_TRACE", trace, why)};
        settings.trace = std::string_view(trace) == "1" || std::string_view(trace) == "yes";
    }
    // The offsets are not filled in here; left empty, they count as 0.
    return {settings, {}};
}

} // namespace qelmodbus
