// A recording stand-in QEL.DLL for the end-to-end test: the four entries,
// exported undecorated from driver/QEL.def, write each call as a line to the
// file that DIODEMO_QEL_RECORD names, and answer as a loopback plug would:
// one board, each receive reading the word last sent.
#include "driver/QEL.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::FILE* Log()
{
    static std::FILE* log = [] {
        const char* path = std::getenv("DIODEMO_QEL_RECORD");
        return path ? std::fopen(path, "w") : nullptr;
    }();
    return log;
}

void Record(const char* format, unsigned a = 0, unsigned b = 0, unsigned c = 0, unsigned d = 0)
{
    if (std::FILE* log = Log()) {
        std::fprintf(log, format, a, b, c, d);
        std::fputc('\n', log);
        std::fflush(log);
    }
}

std::uint16_t sent = 0;

} // namespace

extern "C" uint16_t QEL_CALL QEL_DriverInit(uint16_t* totalBoard)
{
    Record("QEL_DriverInit");
    *totalBoard = 1;
    return 0;
}

extern "C" uint16_t QEL_CALL QEL_DriverClose(void)
{
    Record("QEL_DriverClose");
    return 0;
}

extern "C" uint16_t QEL_CALL QEL_SendSABoard(uint16_t board, uint16_t port, uint16_t sa,
                                             uint16_t data)
{
    Record("QEL_SendSABoard %u %u %u 0x%04X", board, port, sa, data);
    sent = data;
    return 0;
}

extern "C" uint16_t QEL_CALL QEL_ReceiveRABoard(uint16_t board, uint16_t port, uint16_t ra,
                                                uint16_t* data)
{
    Record("QEL_ReceiveRABoard %u %u %u", board, port, ra);
    *data = sent;
    return 0;
}
