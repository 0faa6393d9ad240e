// The Stream of a connected Winsock socket, which it owns and closes. Every
// wait is on the socket's event (WSAEventSelect), bounded by the call's
// deadline; its failures read as the Linux build's do (Words.h).
#pragma once

#include "driver/modbus/Stream.h"

#include <winsock2.h>

namespace qelmodbus {

class SocketStream final : public Stream
{
public:
    /// Takes `socket`, connected, and `event`, selected for its reads,
    /// writes and close (WSAEventSelect).
    SocketStream(SOCKET socket, WSAEVENT event) : socket_(socket), event_(event) {}
    ~SocketStream() override;
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    StreamResult Write(const std::uint8_t* bytes, std::size_t size, Deadline by) override;
    StreamResult Read(std::uint8_t* into, std::size_t size, Deadline by) override;
    StreamResult DropInput() override;
    bool Gone() override;

private:
    /// Waits for the socket's next event until `by`: false once past it.
    bool Wait(Deadline by);

    SOCKET socket_;
    WSAEVENT event_;
};

/// Starts Winsock for the process, once; false when it cannot be started.
bool StartWinsock();

} // namespace qelmodbus
