// The exported entry points of libqel.so: one small dispatch to the backend
// chosen at open, and the parts of the contract in QEL.h that are the same for
// every backend (a null count, calls while closed, the arguments' ranges, a
// failure inside).
#include "driver/QEL.h"

#include "diodemo/Version.h"
#include "driver/Arguments.h"
#include "driver/Backend.h"
#include "driver/Backends.h"
#include "driver/Guarded.h"
#include "driver/Log.h"
#include "driver/Record.h"
#include "driver/SettingsFile.h"

#include <cstdlib>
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

using qel::BackendKind;

const BackendKind* Named(std::string_view name)
{
    for (const BackendKind& kind : qel::Backends()) {
        if (name == kind.keys.backend)
            return &kind;
    }
    return nullptr;
}

// As Backends.h has it: the environment first, then the file. A variable
// overrides its key, and a backend's variable overrides the file's choice.
const BackendKind& Chosen(const qel::SettingsFile& file, const qel::Environment& environment,
                          const qel::DriverSettings& settings)
{
    if (const char* name = environment("QEL_BACKEND"))
        return *Named(name); // checked with the driver's settings
    for (const BackendKind& kind : qel::Backends()) {
        const qel::Key* counting = kind.keys.Counting();
        if (counting != nullptr && environment(counting->variable) != nullptr)
            return kind;
    }
    if (settings.backend)
        return *Named(*settings.backend);
    for (const BackendKind& kind : qel::Backends()) {
        if (kind.keys.section != nullptr && file.Sections(kind.keys.section) != 0)
            return kind;
    }
    return qel::Backends().back();
}

struct Current
{
    std::unique_ptr<qel::Backend> backend;
    std::unique_ptr<qel::Record> record; // while open with QEL_RECORD set
    std::uint16_t boards = 0;            // the backend's, while open
    const char* name = "sim";            // of the backend open or last chosen

    void Close()
    {
        backend.reset();
        record.reset();
        boards = 0;
    }
};

Current& Driver()
{
    static Current current;
    return current;
}

// Reads the settings file and opens the backend it and the environment
// choose. Every backend's keys in the file are checked, the chosen one's
// with the environment over them.
uint16_t Open(Current& driver, uint16_t* totalBoard)
{
    const auto fail = [](const qel::Failure& failure) {
        qel::Log(failure.prefix, failure.line);
        return qel::kBadSetting;
    };
    const std::vector<qel::KeySet> keys = qel::AllKeys();
    const qel::Environment environment = std::getenv;
    const qel::ReadSettings read = qel::FindSettingsFile(environment, keys);
    if (!read.file) {
        qel::Log("settings", read.error);
        return qel::kBadSetting;
    }
    const auto driverSettings = qel::Parse(qel::DriverTable(), *read.file, environment);
    if (!driverSettings.settings)
        return fail(driverSettings.failure);
    const BackendKind& chosen = Chosen(*read.file, environment, *driverSettings.settings);
    driver.name = chosen.keys.backend;
    const qel::Environment none = [](const char*) -> const char* { return nullptr; };
    for (const BackendKind& kind : qel::Backends()) {
        if (&kind == &chosen)
            continue;
        if (const auto failure = kind.check(*read.file, none))
            return fail(*failure);
    }
    qel::Failure failure;
    qel::Opened opened = chosen.open(*read.file, environment, totalBoard, failure);
    if (!failure.line.empty())
        return fail(failure);
    driver.backend = std::move(opened.backend);
    if (driver.backend) {
        driver.boards = driver.backend->Boards();
        const std::string& path = driverSettings.settings->record;
        if (!path.empty())
            driver.record = qel::Record::Open(path, driver.name);
    }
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
    // A refused call reaches no board, so it makes no row of the record.
    if (const qel::Status refused = qel::CheckSend(driver.boards, board, port, sa);
        refused != qel::kOk)
        return refused;
    return qel::Guarded(driver.name, "QEL_SendSABoard", [&] {
        const uint16_t status = driver.backend->Send(board, port, sa, data);
        if (driver.record)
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
    if (const qel::Status refused = qel::CheckReceive(driver.boards, board, port, ra, data);
        refused != qel::kOk)
        return refused;
    return qel::Guarded(driver.name, "QEL_ReceiveRABoard", [&] {
        const uint16_t status = driver.backend->Receive(board, port, ra, data);
        if (driver.record)
            driver.record->Read(board, port, ra, status == qel::kOk ? *data : 0, status);
        return status;
    });
}
