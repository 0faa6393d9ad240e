// bench_modbus_server [PORT]: a Modbus TCP server on libmodbus for
// bench_modbus, so that the peer's own latency stays small. Listens on
// 127.0.0.1:PORT (0, the default: a free port), prints "port N" once it
// listens, and serves one connection at a time until it is killed. Every
// table holds 256 values from address 0.
#include <arpa/inet.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <modbus/modbus.h>
#include <netinet/in.h>
#include <sys/socket.h>

int main(int argc, char** argv)
{
    const int port = argc > 1 ? std::atoi(argv[1]) : 0;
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

    for (;;) {
        if (modbus_tcp_accept(context, &listener) == -1)
            continue;
        for (;;) {
            std::uint8_t request[MODBUS_TCP_MAX_ADU_LENGTH];
            const int size = modbus_receive(context, request);
            if (size == -1)
                break;
            if (size > 0)
                modbus_reply(context, request, size, tables);
        }
        modbus_close(context);
    }
}
