/*
 * Turns serial port names into numbers and back, and lists the ports the registry shows.
 * PortNumber is the one parser: it checks a configured device's name and also gives ListedPorts
 * its sort order. PortsThere only words a list it is handed, so it reads no registry itself.
 */
#include "PortNames.h"

#include "driver/Number.h"

#include <algorithm>
#include <windows.h>

namespace qelmodbus::win32 {

namespace {

bool StartsWithNoCase(std::string_view text, std::string_view start)
{
    if (text.size() < start.size())
        return false;
    // Only `text` is folded to upper case, so `start` must be given in upper case.
    for (std::size_t k = 0; k < start.size(); ++k) {
        const char c = text[k];
        if ((c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c) != start[k])
            return false;
    }
    return true;
}

} // namespace

unsigned PortNumber(std::string_view device)
{
    if (device.starts_with("\\\\.\\"))
        device.remove_prefix(4);
    if (!StartsWithNoCase(device, "COM"))
        return 0;
    const std::string_view digits = device.substr(3);
    // Refusing a leading 0 leaves each port one spelling of its digits: "COM7" gives 7, "COM07"
    // and "COM0" give 0.
    if (digits.empty() || digits.front() == '0')
        return 0;
    const auto number = qel::ParseDecimal(digits, 1, 255);
    return number ? unsigned(*number) : 0;
}

std::string PortPath(unsigned number)
{
    return "\\\\.\\COM" + std::to_string(number);
}

std::vector<std::string> ListedPorts()
{
    std::vector<std::string> ports;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char name[256];
        DWORD nameSize = sizeof name;
        char data[256];
        // One byte is held back for the terminator added below, since a registry string may be
        // stored without one.
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG status = RegEnumValueA(key, index, name, &nameSize, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataSize);
        if (status == ERROR_NO_MORE_ITEMS)
            break;
        // A value that cannot be read, or is no string, is skipped and the listing goes on.
        if (status != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataSize] = '\0';
        const std::string port(data);
        if (!port.empty() && std::find(ports.begin(), ports.end(), port) == ports.end())
            ports.push_back(port);
    }
    RegCloseKey(key);
    // Sorting by number puts COM3 before COM10, which sorting as text would not. A name with
    // number 0 never goes before another, and the stable sort keeps such names in the order they
    // were read.
    std::stable_sort(ports.begin(), ports.end(), [](const std::string& a, const std::string& b) {
        const unsigned x = PortNumber(a), y = PortNumber(b);
        return x != 0 && (y == 0 || x < y);
    });
    return ports;
}

std::string PortsThere(const std::vector<std::string>& ports)
{
    if (ports.empty())
        return "this machine has no serial port";
    std::string text = "this machine has " + ports.front();
    for (std::size_t k = 1; k < ports.size(); ++k)
        text += (k + 1 == ports.size() ? " and " : ", ") + ports[k];
    return text;
}

} // namespace qelmodbus::win32
