// A board maker's libqel.so, as much of one as the install checks need: it
// opens and finds three boards, where the simulator finds one, so that the
// panel's board count tells which library it loaded.
#include "driver/QEL.h"

#define BOARD_EXPORT __attribute__((visibility("default")))

extern "C" BOARD_EXPORT uint16_t QEL_DriverInit(uint16_t* totalBoard)
{
    *totalBoard = 3;
    return 0;
}

extern "C" BOARD_EXPORT uint16_t QEL_DriverClose(void)
{
    return 0;
}

extern "C" BOARD_EXPORT uint16_t QEL_SendSABoard(uint16_t, uint16_t, uint16_t, uint16_t)
{
    return 0;
}

extern "C" BOARD_EXPORT uint16_t QEL_ReceiveRABoard(uint16_t, uint16_t, uint16_t, uint16_t* data)
{
    *data = 0;
    return 0;
}
