// bench_modbus_server [PORT] [--delay MS]: a Modbus TCP server on libmodbus
// for bench_modbus, so that the peer's own latency stays small. Listens on
// 127.0.0.1:PORT (0, the default: a free port), prints "port N" once it
// listens, and serves one connection at a time until it is killed. Every
// table holds 256 values from address 0. With --delay, each reply waits MS
// milliseconds, as a slow module or gateway does.
//
// For the bench's timings it reports, one line on stdout each, on the
// monotonic clock both processes share:
//   w NS WORD   a write of the 16 coils from 0 arrived, holding WORD
//   r NS N      a read of the 16 discrete inputs from 0 is answered with N,
//               the number of such reads before it: the reading's age is
//               the time since its line
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

long long Now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0, delayMs = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc)
            delayMs = std::atoi(argv[++i]);
        else
            port = std::atoi(argv[i]);
    }
    modbus_t* context = modbus_new_tcp("127.0.0.1", port);
    modbus_mapping_t* tables = modbus_mapping_new(256, 256, 256, 256);
    int listener = context && tables ? modbus_tcp_listen(context, 1) : -1;
    if (listener == -1) {
        std::fprintf(stderr, "bench_modbus_server: cannot listen: %s\n", modbus_strerror(errno));
        return 1;
    }
    sockaddr_in address{};
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    std::printf("port %d\n", ntohs(address.sin_port));
    std::fflush(stdout);

    unsigned reads = 0;
    for (;;) {
        if (modbus_tcp_accept(context, &listener) == -1)
            continue;
        for (;;) {
            std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
            const int size = modbus_receive(context, request);
            if (size == -1)
                break;
            if (size < 12)
                continue;
            const int function = request[7];
            const int first = request[8] << 8 | request[9];
            if (function == MODBUS_FC_WRITE_MULTIPLE_COILS && first == 0 && size >= 15) {
                std::printf("w %lld %u\n", Now(), unsigned(request[13] | request[14] << 8));
                std::fflush(stdout);
            }
            if (delayMs > 0)
                usleep(useconds_t(delayMs) * 1000);
            if (function == MODBUS_FC_READ_DISCRETE_INPUTS && first == 0) {
                modbus_set_bits_from_byte(tables->tab_input_bits, 0, std::uint8_t(reads));
                modbus_set_bits_from_byte(tables->tab_input_bits, 8, std::uint8_t(reads >> 8));
                std::printf("r %lld %u\n", Now(), reads & 0xFFFF);
                std::fflush(stdout);
                ++reads;
            }
            modbus_reply(context, request, size, tables);
        }
        modbus_close(context);
    }
}
