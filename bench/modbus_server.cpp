// bench_modbus_server [PORT] [--delay MS]: a Modbus TCP server on libmodbus
// for bench_modbus, so that the peer's own latency stays small. Listens on
// 127.0.0.1:PORT (0, the default: a free port), prints "port N" once it
// listens, and serves one connection at a time until it is killed. Every
// table holds 256 values from address 0. With --delay, each reply waits MS
// milliseconds, as a slow module or gateway does.
//
// bench_modbus_server --rtu DEVICE [--baud N]: unit 1 on a serial line
// instead, the far end of a pseudo-terminal pair, printing "port 0" once
// the device is open. A pseudo-terminal passes bytes at once, so each
// request waits the time its bytes and its reply's would take on the wire
// at N baud (default 9600, 11 bits a character), as a module on a real line
// is heard: the write's event once the request is in, the reply after.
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

// Answers requests until the connection ends, or for ever on a serial line,
// where a bad frame is dropped; `charUs` is a character's time on the wire
// (0 on TCP). `reads` counts the reads of discrete inputs 0-15 answered.
void Serve(modbus_t* context, modbus_mapping_t* tables, int delayMs, int charUs, unsigned& reads)
{
    const int h = modbus_get_header_length(context); // the function code's offset
    for (;;) {
        std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
        const int size = modbus_receive(context, request);
        if (size == -1 && charUs == 0)
            return;
        if (size == -1)
            modbus_flush(context);
        if (size < h + 5)
            continue;
        if (charUs > 0)
            usleep(useconds_t(size * charUs));
        const int function = request[h];
        const int first = request[h + 1] << 8 | request[h + 2];
        if (function == MODBUS_FC_WRITE_MULTIPLE_COILS && first == 0 && size >= h + 8) {
            std::printf("w %lld %u\n", Now(), unsigned(request[h + 6] | request[h + 7] << 8));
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
        if (charUs > 0)
            usleep(useconds_t(8 * charUs)); // the reply's bytes, 7 or 8
        modbus_reply(context, request, size, tables);
    }
}

} // namespace

int main(int argc, char** argv)
{
    int port = 0, delayMs = 0, baud = 9600;
    const char* device = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--delay") == 0 && i + 1 < argc)
            delayMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--rtu") == 0 && i + 1 < argc)
            device = argv[++i];
        else if (std::strcmp(argv[i], "--baud") == 0 && i + 1 < argc)
            baud = std::atoi(argv[++i]);
        else
            port = std::atoi(argv[i]);
    }
    modbus_t* context = device != nullptr ? modbus_new_rtu(device, baud, 'N', 8, 1)
                                          : modbus_new_tcp("127.0.0.1", port);
    modbus_mapping_t* tables = modbus_mapping_new(256, 256, 256, 256);
    if (device != nullptr) {
        if (context == nullptr || tables == nullptr || modbus_set_slave(context, 1) == -1 ||
            modbus_connect(context) == -1) {
            std::fprintf(stderr, "bench_modbus_server: cannot open %s: %s\n", device,
                         modbus_strerror(errno));
            return 1;
        }
        std::printf("port 0\n");
        std::fflush(stdout);
        unsigned reads = 0;
        Serve(context, tables, delayMs, 11000000 / baud, reads);
        return 0;
    }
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
        Serve(context, tables, delayMs, 0, reads);
        modbus_close(context);
    }
}
