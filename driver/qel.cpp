// The exported entry points of libqel.so: one small dispatch to the backend
// chosen at open. QEL_MODBUS set (even to an empty list) selects the Modbus
// TCP modules; otherwise the simulated board set stands in.
#include "driver/QEL.h"

#include "driver/Backend.h"
#include "sim/SimBackend.h"
#if QEL_WITH_MODBUS
#include "modbus/ModbusBackend.h"
#endif

#include <cstdlib>

// On Windows QEL.def names the exports, undecorated as a board maker's are.
#if defined(_WIN32)
#define QEL_EXPORT
#else
#define QEL_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// The status of a call that failed inside the library (out of memory): an
// exception must not cross the C boundary into the caller.
constexpr uint16_t kInternalError = 0xFFFF;

std::unique_ptr<qel::Backend>& Current()
{
    static std::unique_ptr<qel::Backend> backend;
    return backend;
}

template <class F> uint16_t Guarded(F&& call) noexcept
{
    try {
        return call();
    } catch (...) {
        return kInternalError;
    }
}

} // namespace

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_DriverInit(uint16_t* totalBoard)
{
    return Guarded([&] {
        Current().reset();
#if QEL_WITH_MODBUS
        qel::Opened opened = std::getenv("QEL_MODBUS") != nullptr
                                 ? qelmodbus::OpenFromEnvironment(totalBoard)
                                 : qelsim::OpenFromEnvironment(totalBoard);
#else
        // The Windows build has the simulated board set only.
        qel::Opened opened = qelsim::OpenFromEnvironment(totalBoard);
#endif
        Current() = std::move(opened.backend);
        return opened.status;
    });
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_DriverClose(void)
{
    Current().reset();
    return 0;
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                                        uint16_t data)
{
    return Guarded([&] {
        return Current() ? Current()->Send(board, port, sa, data) : uint16_t(qel::kNotOpen);
    });
}

extern "C" QEL_EXPORT uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port,
                                                           uint16_t ra, uint16_t* data)
{
    return Guarded([&] {
        return Current() ? Current()->Receive(board, port, ra, data) : uint16_t(qel::kNotOpen);
    });
}
