// Dial (driver/modbus/Dialer.h) on Winsock: a non-blocking connect, waited
// for on the socket's event, so that a refused connect returns as soon as
// the refusal comes.
#include "driver/modbus/Dialer.h"

#include "Deadline.h"
#include "SocketStream.h"
#include "Words.h"

#include <mstcpip.h>
#include <ws2tcpip.h>

namespace qelmodbus {

namespace {

// Windows tries a refused connect's SYN again twice, half a second apart,
// before it gives up: a refused connect would cost the whole timeout. No
// second SYN, then (Windows 8 and later; others ignore it): within the
// timeouts a module has, the link's own retry a second later does better.
void NoSynRetries(SOCKET socket)
{
    TCP_INITIAL_RTO_PARAMETERS parameters{TCP_INITIAL_RTO_UNSPECIFIED_RTT,
                                          TCP_INITIAL_RTO_NO_SYN_RETRANSMISSIONS};
    DWORD returned = 0;
    WSAIoctl(socket, SIO_TCP_INITIAL_RTO, &parameters, sizeof parameters, nullptr, 0, &returned,
             nullptr, nullptr);
}

} // namespace

bool IsNumericAddress(const std::string& host)
{
    StartWinsock();
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

Dialed Dial(const std::string& address, std::uint16_t port, Deadline by)
{
    if (!StartWinsock())
        return {nullptr, win32::SocketWords(WSANOTINITIALISED), false};
    sockaddr_storage storage{};
    int size = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        size = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        size = sizeof *v6;
    } else {
        return {nullptr, "'" + address + "' is not a numeric address", false};
    }
    // Not inherited: a program the panel starts must not hold the connection.
    const SOCKET socket = WSASocketW(storage.ss_family, SOCK_STREAM, IPPROTO_TCP, nullptr, 0,
                                     WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET)
        return {nullptr, win32::SocketWords(WSAGetLastError()), false};
    const WSAEVENT event = WSACreateEvent();
    const auto fail = [&](int error, bool timedOut = false) {
        closesocket(socket);
        if (event != WSA_INVALID_EVENT)
            WSACloseEvent(event);
        return Dialed{nullptr, win32::SocketWords(error), timedOut};
    };
    // The event makes the socket non-blocking, and tells of every step
    // after: the connect's outcome, then reads, writes and the far end's close.
    if (event == WSA_INVALID_EVENT ||
        WSAEventSelect(socket, event, FD_CONNECT | FD_READ | FD_WRITE | FD_CLOSE) != 0)
        return fail(WSAGetLastError());
    // Requests are a few bytes each, answered before the next goes out.
    const BOOL one = TRUE;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    NoSynRetries(socket);
    if (connect(socket, reinterpret_cast<const sockaddr*>(&storage), size) != 0) {
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK)
            return fail(error);
        while (true) {
            const DWORD woke = WSAWaitForMultipleEvents(1, &event, FALSE, MsUntil(by), FALSE);
            if (woke == WSA_WAIT_TIMEOUT)
                return fail(WSAETIMEDOUT, true);
            if (woke != WSA_WAIT_EVENT_0)
                return fail(WSAGetLastError());
            WSANETWORKEVENTS events{};
            if (WSAEnumNetworkEvents(socket, event, &events) != 0)
                return fail(WSAGetLastError());
            if ((events.lNetworkEvents & FD_CONNECT) == 0)
                continue;
            if (const int failed = events.iErrorCode[FD_CONNECT_BIT]; failed != 0)
                return fail(failed);
            break;
        }
    }
    return {std::make_unique<SocketStream>(socket, event), {}, false};
}

} // namespace qelmodbus
