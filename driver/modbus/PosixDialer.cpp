/*
 * Opens a TCP connection to a numeric address before a deadline and hands it back as a Stream.
 * Dial tries the text as IPv4, then as IPv6, starts a non-blocking connect and waits in poll for
 * its outcome. On success the descriptor passes to a SocketStream, which forwards its calls to a
 * PosixStream and closes the descriptor when destroyed.
 */
#include "Dialer.h"
#include "PosixStream.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelmodbus {

namespace {

// A connected socket's stream, which closes it.
class SocketStream final : public Stream
{
public:
    explicit SocketStream(int fd) : fd_(fd), stream_(fd, PosixStream::Kind::Socket) {}
    ~SocketStream() override { ::close(fd_); }
    SocketStream(const SocketStream&) = delete;
    SocketStream& operator=(const SocketStream&) = delete;

    StreamResult Write(const std::uint8_t* bytes, std::size_t size, Deadline by) override
    {
        return stream_.Write(bytes, size, by);
    }
    StreamResult Read(std::uint8_t* into, std::size_t size, Deadline by) override
    {
        return stream_.Read(into, size, by);
    }
    StreamResult DropInput() override { return stream_.DropInput(); }
    bool Gone() override { return stream_.Gone(); }

private:
    int fd_;
    PosixStream stream_;
};

} // namespace

bool IsNumericAddress(const std::string& host)
{
    // Only the verdict is used; the buffer has room for an IPv6 address, and an IPv4 one fills
    // just its first four bytes.
    unsigned char address[sizeof(in6_addr)];
    return inet_pton(AF_INET, host.c_str(), address) == 1 ||
           inet_pton(AF_INET6, host.c_str(), address) == 1;
}

Dialed Dial(const std::string& address, std::uint16_t port, Deadline by)
{
    sockaddr_storage storage{};
    socklen_t size = 0;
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
    // Non-blocking, so that connect returns at once and the wait below can end at the deadline.
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return {nullptr, std::strerror(errno), false};
    // Requests are a few bytes each, answered before the next goes out.
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), size) != 0) {
        error = errno;
        // The error stays EINPROGRESS only when a signal interrupts poll, which then waits again
        // for the time left. Otherwise SO_ERROR gives the outcome: 0 once connected, or the
        // connect's own error.
        while (error == EINPROGRESS) {
            pollfd entry{fd, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, MsUntil(by));
            if (ready < 0 && errno == EINTR)
                continue;
            socklen_t length = sizeof error;
            if (ready == 0)
                error = ETIMEDOUT;
            else if (ready < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(fd);
        // The flag is true both when the deadline passed and when the system itself reported
        // ETIMEDOUT.
        return {nullptr, std::strerror(error), error == ETIMEDOUT};
    }
    return {std::make_unique<SocketStream>(fd), {}, false};
}

} // namespace qelmodbus
