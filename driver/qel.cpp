// The exported entry points of libqel.so: one small dispatch to the backend
// chosen at open, and the parts of the contract in QEL.h that are the same for
// every backend (a null count, calls while closed, a failure inside).
#include "driver/QEL.h"

#include "driver/Backend.h"
#include "driver/Guarded.h"
#if QEL_WITH_MODBUS
#include "modbus/ModbusBackend.h"
#endif
#include "sim/SimBackend.h"

#include <cstdlib>

// On Windows QEL.def names the exports, undecorated as a board maker's are.
#if defined(_WIN32)
#define QEL_EXPORT
#else
#define QEL_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The backends, the first whose variable is set chosen at open: QEL_MODBUS
// set (even to an empty list) selects the Modbus TCP modules; otherwise the
// simulated board set stands in. A new backend is one row.
struct Choice
{
    const char* name;     // its messages' prefix, qel-<name>:
    const char* selector; // the variable that selects it; nullptr: always
    qel::Opened (*open)(uint16_t* totalBoard);
};
constexpr Choice kBackends[] = {
#if QEL_WITH_MODBUS // the Windows build has the simulated board set only
    {"modbus", "QEL_MODBUS", qelmodbus::OpenFromEnvironment},
#endif
    {"sim", nullptr, qelsim::OpenFromEnvironment},
};

const Choice& Chosen()
{
    for (const Choice& choice : kBackends) {
        if (choice.selector == nullptr || std::getenv(choice.selector) != nullptr)
            return choice;
    }
    return kBackends[std::size(kBackends) - 1];
}

struct Current
{
    std::unique_ptr<qel::Backend> backend;
    const char* name = "sim"; // of the backend open or last chosen
};

Current& Driver()
{
    static Current current;
    return current;
}

} // namespace

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_DriverInit(uint16_t* totalBoard)
{
    if (totalBoard == nullptr)
        return qel::kNoWord;
    Current& driver = Driver();
    driver.backend.reset();
    const Choice& choice = Chosen();
    driver.name = choice.name;
    return qel::Guarded(driver.name, "QEL_DriverInit", [&] {
        qel::Opened opened = choice.open(totalBoard);
        driver.backend = std::move(opened.backend);
        return opened.status;
    });
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_DriverClose(void)
{
    Driver().backend.reset();
    return qel::kOk;
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                                        uint16_t data)
{
    Current& driver = Driver();
    if (!driver.backend)
        return qel::kNotOpen;
    return qel::Guarded(driver.name, "QEL_SendSABoard",
                        [&] { return driver.backend->Send(board, port, sa, data); });
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port,
                                                           uint16_t ra, uint16_t* data)
{
    Current& driver = Driver();
    if (!driver.backend)
        return qel::kNotOpen;
    return qel::Guarded(driver.name, "QEL_ReceiveRABoard",
                        [&] { return driver.backend->Receive(board, port, ra, data); });
}
