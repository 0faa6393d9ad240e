/*
 * Lists the backends this build can open, in order, and parses the driver's own settings. The
 * preprocessor conditions decide which rows exist; the simulated one is unconditional, so the list
 * is never empty. ParseBackend checks a name against that same list, and AllKeys follows its order
 * after the driver's keys.
 */
#include "Backends.h"

#if QEL_WITH_MODBUS
#include "modbus/ModbusBackend.h"
#endif
#if QEL_WITH_GPIO
#include "gpio/GpioBackend.h"
#endif
#include "sim/SimBackend.h"

namespace qel {

std::span<const BackendKind> Backends()
{
    // A function's static: the rows are built at the first call, and the span returned stays valid
    // until the program ends.
    static const BackendKind kBackends[] = {
#if QEL_WITH_MODBUS
        qelmodbus::BackendKind(),
#endif
#if QEL_WITH_GPIO // Linux only
        Kind(qelgpio::SettingsTable(), qelgpio::Open),
#endif
        Kind(qelsim::SettingsTable(), qelsim::Open),
    };
    return kBackends;
}

namespace {

std::string ParseBackend(std::string_view value, DriverSettings& settings, std::size_t)
{
    // Grows by one name per mismatch, so it lists every backend once the loop runs out; a match
    // discards it.
    std::string why = "is not one of";
    for (const BackendKind& kind : Backends()) {
        if (value == kind.keys.backend) {
            settings.backend = kind.keys.backend;
            return "";
        }
        why.append(" '").append(kind.keys.backend).append("'");
    }
    return why;
}

// An empty QEL_RECORD switches off the file's record.
std::string ParseRecord(std::string_view value, DriverSettings& settings, std::size_t)
{
    settings.record = value;
    return "";
}

using Scope = Key::Scope;
constexpr Row<DriverSettings> kRows[] = {
    {{"backend", "QEL_BACKEND", Scope::Driver, false, "name", "modbus, gpio, sim",
      "chosen by the other settings",
      "The backend to open, whatever the rest of the settings would choose."},
     ParseBackend},
    {{"record", "QEL_RECORD", Scope::Driver, false, "path", "a file's path", "none",
      "A CSV file to append a row to for every word sent and every change of an input read; "
      "QEL_RECORD= with nothing after it switches off the file's record.",
      "names no file"},
     ParseRecord},
};

} // namespace

const Table<DriverSettings>& DriverTable()
{
    static constexpr Table<DriverSettings> kTable{"settings", nullptr, kRows};
    return kTable;
}

std::vector<KeySet> AllKeys()
{
    std::vector<KeySet> keys{KeysOf(DriverTable())};
    for (const BackendKind& kind : Backends())
        keys.push_back(kind.keys);
    return keys;
}

} // namespace qel
