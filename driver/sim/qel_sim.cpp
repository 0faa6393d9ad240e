// The exported entry points of the stand-in libqel.so: thin shims over one
// process-wide simulated board set.
#include "driver/QEL.h"
#include "SimulatedBoards.h"

#include <cstdlib>

#define QEL_EXPORT __attribute__((visibility("default")))

namespace {
qelsim::SimulatedBoards& Boards()
{
    // Built closed on the first call from any entry point, so a send or receive before
    // QEL_DriverInit returns kNotOpen.
    static qelsim::SimulatedBoards boards;
    return boards;
}
} // namespace

extern "C" QEL_EXPORT uint16_t QEL_DriverInit(uint16_t* totalBoard)
{
    // An unset variable gives a null pointer, which Open takes as the default. Both are read again
    // at each call, so a changed environment takes effect at the next init.
    return Boards().Open(std::getenv("QEL_SIM_BOARDS"), std::getenv("QEL_SIM_INIT_STATUS"),
                         totalBoard);
}

extern "C" QEL_EXPORT uint16_t QEL_DriverClose(void)
{
    Boards().Close();
    return qelsim::kOk;
}

extern "C" QEL_EXPORT uint16_t QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                               uint16_t data)
{
    return Boards().Send(board, port, sa, data);
}

extern "C" QEL_EXPORT uint16_t QEL_ReceiveRABoard(uint16_t board, uint16_t port, uint16_t ra,
                                                  uint16_t* data)
{
    return Boards().Receive(board, port, ra, data);
}
