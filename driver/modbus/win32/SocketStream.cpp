#include "SocketStream.h"

#include "Deadline.h"
#include "Words.h"

namespace qelmodbus {

namespace {

// A failed call, by its Winsock error: a reset or an abort ends the stream.
StreamResult Broken(int error, std::size_t count)
{
    const bool closed = error == WSAECONNRESET || error == WSAECONNABORTED ||
                        error == WSAESHUTDOWN || error == WSAENOTCONN || error == WSAENETRESET;
    return {closed ? StreamResult::Kind::Closed : StreamResult::Kind::Failed, count,
            win32::SocketWords(error)};
}

} // namespace

bool StartWinsock()
{
    // Never cleaned up: the process's other users of Winsock share it, and
    // the library cannot know when the last of its threads is done.
    static const bool started = [] {
        WSADATA data{};
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

SocketStream::~SocketStream()
{
    closesocket(socket_);
    WSACloseEvent(event_);
}

bool SocketStream::Wait(Deadline by)
{
    const DWORD ms = MsUntil(by);
    if (ms == 0)
        return false;
    if (WSAWaitForMultipleEvents(1, &event_, FALSE, ms, FALSE) != WSA_WAIT_EVENT_0)
        return false;
    // Which events came does not matter: the call is made again. This only
    // resets the event for the next wait.
    WSANETWORKEVENTS events{};
    WSAEnumNetworkEvents(socket_, event_, &events);
    return true;
}

StreamResult SocketStream::Write(const std::uint8_t* bytes, std::size_t size, Deadline by)
{
    std::size_t sent = 0;
    while (sent < size) {
        const int wrote =
            send(socket_, reinterpret_cast<const char*>(bytes + sent), int(size - sent), 0);
        if (wrote > 0) {
            sent += std::size_t(wrote);
            continue;
        }
        const int error = WSAGetLastError();
        if (wrote < 0 && error == WSAEWOULDBLOCK) {
            if (Wait(by))
                continue;
            return {StreamResult::Kind::TimedOut, sent, {}};
        }
        return Broken(wrote < 0 ? error : WSAECONNRESET, sent);
    }
    return {StreamResult::Kind::Ok, sent, {}};
}

StreamResult SocketStream::Read(std::uint8_t* into, std::size_t size, Deadline by)
{
    while (true) {
        const int got = recv(socket_, reinterpret_cast<char*>(into), int(size), 0);
        if (got > 0)
            return {StreamResult::Kind::Ok, std::size_t(got), {}};
        if (got == 0)
            return {StreamResult::Kind::Closed, 0, {}};
        const int error = WSAGetLastError();
        if (error != WSAEWOULDBLOCK)
            return Broken(error, 0);
        if (!Wait(by))
            return {StreamResult::Kind::TimedOut, 0, {}};
    }
}

StreamResult SocketStream::DropInput()
{
    char junk[256];
    while (true) {
        const int got = recv(socket_, junk, sizeof junk, 0);
        if (got > 0)
            continue;
        if (got == 0)
            return {StreamResult::Kind::Closed, 0, {}};
        const int error = WSAGetLastError();
        if (error == WSAEWOULDBLOCK)
            return {StreamResult::Kind::Ok, 0, {}};
        return Broken(error, 0);
    }
}

bool SocketStream::Gone()
{
    // A look at the next byte: none at all, with the far end's FIN in, is
    // the end; a byte waiting is dropped before the request anyway, and the
    // FIN behind it shows then.
    char next = 0;
    const int got = recv(socket_, &next, 1, MSG_PEEK);
    return got == 0 || (got < 0 && WSAGetLastError() != WSAEWOULDBLOCK);
}

} // namespace qelmodbus
