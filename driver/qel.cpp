// The exported entry points of libqel.so: one small dispatch to the backend
// chosen at open, and the parts of the contract in QEL.h that are the same for
// every backend (a null count, calls while closed, a failure inside).
#include "driver/QEL.h"

#include "diodemo/Version.h"
#include "driver/Backend.h"
#include "driver/Guarded.h"
#include "driver/Record.h"
#include "driver/SettingsFile.h"
#if QEL_WITH_MODBUS
#include "modbus/ModbusBackend.h"
#endif
#include "sim/SimBackend.h"

#include <cstdlib>
#include <span>
#include <string>
#include <vector>

// On Windows QEL.def names the exports, undecorated as a board maker's are.
#if defined(_WIN32)
#define QEL_EXPORT
#else
#define QEL_EXPORT __attribute__((visibility("default")))
#endif

#if !defined(_WIN32)
// Which library this is, for `diodemo --version`: a name no board maker's
// libqel.so exports. (QEL.DLL says it in its version resource instead.)
extern "C" QEL_EXPORT const char diodemo_driver_version[] = DIODEMO_VERSION;
#endif

namespace {

// The backends. QEL_BACKEND, or the settings file's backend key, names one;
// otherwise the first whose variable is set (QEL_MODBUS, even to an empty
// list, selects the Modbus TCP modules), then the first whose key the file
// gives (a [module] section); otherwise the simulated board set stands in.
// A new backend is one row, its keys in the settings file with it.
struct Choice
{
    const char* name;     // its messages' prefix, qel-<name>:
    const char* selector; // the variable that selects it; nullptr: always
    qel::Opened (*open)(uint16_t* totalBoard);
    std::span<const qel::Key> (*keys)();
};
constexpr Choice kBackends[] = {
#if QEL_WITH_MODBUS // the Windows build has the simulated board set only
    {"modbus", "QEL_MODBUS", qelmodbus::OpenFromEnvironment, qelmodbus::Keys},
#endif
    {"sim", nullptr, qelsim::OpenFromEnvironment, qelsim::Keys},
};

// The prefix of the messages about the settings file, before any backend is chosen.
constexpr const char* kSettings = "settings";

const Choice* Named(std::string_view name)
{
    for (const Choice& choice : kBackends) {
        if (name == choice.name)
            return &choice;
    }
    return nullptr;
}

std::string WhyNotABackend(std::string_view name)
{
    if (Named(name) != nullptr)
        return "";
    std::string why = "is not one of";
    for (const Choice& choice : kBackends)
        why.append(" '").append(choice.name).append("'");
    return why;
}

std::string WhyNotAFile(std::string_view path)
{
    return path.empty() ? "names no file" : "";
}

// The driver's own keys; each backend brings its own.
constexpr qel::Key kDriverKeys[] = {
    {"backend", "QEL_BACKEND", qel::Key::Scope::Driver, false, WhyNotABackend},
    {"record", "QEL_RECORD", qel::Key::Scope::Driver, false, WhyNotAFile},
};

std::vector<qel::Key> AllKeys()
{
    std::vector<qel::Key> keys(std::begin(kDriverKeys), std::end(kDriverKeys));
    for (const Choice& choice : kBackends) {
        const auto own = choice.keys();
        keys.insert(keys.end(), own.begin(), own.end());
    }
    return keys;
}

// The environment first, then the file: a variable overrides its key, and a
// backend's variable overrides the file's choice. nullptr, with the line to
// log in `error`, when QEL_BACKEND names none.
const Choice* Chosen(const qel::SettingsFile& file, std::string& error)
{
    if (const char* name = std::getenv("QEL_BACKEND")) {
        error = WhyNotABackend(name);
        if (!error.empty())
            error = std::string("QEL_BACKEND='") + name + "': " + error;
        return Named(name);
    }
    for (const Choice& choice : kBackends) {
        if (choice.selector != nullptr && std::getenv(choice.selector) != nullptr)
            return &choice;
    }
    if (const char* name = file.Find("QEL_BACKEND"))
        return Named(name);
    for (const Choice& choice : kBackends) {
        if (choice.selector == nullptr || file.Find(choice.selector) != nullptr)
            return &choice;
    }
    return &kBackends[std::size(kBackends) - 1];
}

struct Current
{
    std::unique_ptr<qel::Backend> backend;
    std::unique_ptr<qel::Record> record; // while open with QEL_RECORD set
    const char* name = "sim";            // of the backend open or last chosen

    void Close()
    {
        backend.reset();
        record.reset();
    }
};

// Whether a call got past the arguments' checks, so that a board saw it (or
// was meant to): only those go into the record.
bool ReachedABoard(uint16_t status)
{
    return status != qel::kNoSuchBoard && status != qel::kNoSuchPort &&
           status != qel::kNoSuchAddress && status != qel::kNoWord;
}

Current& Driver()
{
    static Current current;
    return current;
}

// Reads the settings file and opens the backend it and the environment choose.
uint16_t Open(Current& driver, uint16_t* totalBoard)
{
    const qel::ReadSettings read = qel::FindSettingsFile(std::getenv, AllKeys());
    if (!read.file) {
        qel::Log(kSettings, read.error);
        return qel::kBadSetting;
    }
    std::string error;
    const Choice* choice = Chosen(*read.file, error);
    if (choice == nullptr) {
        qel::Log(kSettings, error);
        return qel::kBadSetting;
    }
    driver.name = choice->name;
    qel::UseSettingsFile(&*read.file);
    qel::Opened opened = choice->open(totalBoard);
    // An empty QEL_RECORD switches off the file's record.
    const char* record = qel::Setting("QEL_RECORD");
    const std::string path = record != nullptr ? record : "";
    qel::UseSettingsFile(nullptr);
    driver.backend = std::move(opened.backend);
    if (driver.backend && !path.empty())
        driver.record = qel::Record::Open(path, driver.name);
    return opened.status;
}

} // namespace

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_DriverInit(uint16_t* totalBoard)
{
    if (totalBoard == nullptr)
        return qel::kNoWord;
    Current& driver = Driver();
    driver.Close();
    return qel::Guarded(driver.name, "QEL_DriverInit", [&] { return Open(driver, totalBoard); });
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_DriverClose(void)
{
    Driver().Close();
    return qel::kOk;
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                                        uint16_t data)
{
    Current& driver = Driver();
    if (!driver.backend)
        return qel::kNotOpen;
    return qel::Guarded(driver.name, "QEL_SendSABoard", [&] {
        const uint16_t status = driver.backend->Send(board, port, sa, data);
        if (driver.record && ReachedABoard(status))
            driver.record->Sent(board, port, sa, data, status);
        return status;
    });
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port,
                                                           uint16_t ra, uint16_t* data)
{
    Current& driver = Driver();
    if (!driver.backend)
        return qel::kNotOpen;
    return qel::Guarded(driver.name, "QEL_ReceiveRABoard", [&] {
        const uint16_t status = driver.backend->Receive(board, port, ra, data);
        if (driver.record && ReachedABoard(status))
            driver.record->Read(board, port, ra, status == qel::kOk ? *data : 0, status);
        return status;
    });
}
