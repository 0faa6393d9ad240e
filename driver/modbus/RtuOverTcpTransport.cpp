#include "RtuOverTcpTransport.h"

#include "PosixStream.h"
#include "RtuExchange.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelmodbus {

using std::chrono::steady_clock;

RtuOverTcpTransport::RtuOverTcpTransport(std::string host, std::uint16_t port, Resolver resolve)
    : host_(std::move(host)), port_(port), lookup_(std::move(resolve))
{
}

RtuOverTcpTransport::~RtuOverTcpTransport()
{
    Close();
}

std::string RtuOverTcpTransport::Connect(const std::string& address, steady_clock::time_point by)
{
    sockaddr_storage storage{};
    socklen_t size = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port_);
        size = sizeof *v4;
    } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port_);
        size = sizeof *v6;
    } else {
        return "'" + address + "' is not a numeric address";
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::strerror(errno);
    const int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), size) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd entry{fd, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, MsUntil(by));
            socklen_t length = sizeof error;
            if (ready <= 0)
                error = ETIMEDOUT;
            else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
                error = errno;
        }
    }
    if (error != 0) {
        ::close(fd);
        return error == ETIMEDOUT ? std::string("no connection") : std::strerror(error);
    }
    socket_ = fd;
    address_ = address;
    return {};
}

std::string RtuOverTcpTransport::Open(std::chrono::milliseconds timeout)
{
    Close();
    unsigned char numeric[16];
    const bool isAddress = inet_pton(AF_INET, host_.c_str(), numeric) == 1 ||
                           inet_pton(AF_INET6, host_.c_str(), numeric) == 1;
    const Resolved resolved = isAddress ? Resolved{{host_}, {}} : lookup_.Look(host_);
    if (resolved.addresses.empty())
        return host_ + " does not resolve: " + resolved.error;
    const auto by = steady_clock::now() + timeout;
    std::string why;
    for (const std::string& address : resolved.addresses) {
        const std::string failed = Connect(address, by);
        if (failed.empty())
            return {};
        why = failed == "no connection"
                  ? "no connection within " + std::to_string(timeout.count()) + " ms"
                  : failed;
        if (steady_clock::now() >= by)
            break;
    }
    return why;
}

std::string RtuOverTcpTransport::Detail() const
{
    if (address_.empty() || address_ == host_)
        return {};
    return "at " + address_;
}

bool RtuOverTcpTransport::StillOpen()
{
    if (!IsOpen())
        return false;
    if (PosixStream(socket_, PosixStream::Kind::Socket).DropInput().kind == StreamResult::Kind::Ok)
        return true;
    Close();
    return false;
}

Reply RtuOverTcpTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    if (!IsOpen())
        return {Reply::Kind::Lost, 0, 0, "not connected"};
    const std::string closed = "the server closed the connection";
    // A late reply to an earlier request must not pass for this one's.
    PosixStream stream(socket_, PosixStream::Kind::Socket);
    if (const StreamResult dropped = stream.DropInput(); dropped.kind != StreamResult::Kind::Ok) {
        Close();
        return {dropped.kind == StreamResult::Kind::Closed ? Reply::Kind::Closed
                                                           : Reply::Kind::Lost,
                0, 0, closed};
    }
    Reply reply = ExchangeRtu(stream, request, timeout);
    if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed) {
        Close();
        if (reply.why.empty())
            reply.why = closed;
    }
    return reply;
}

void RtuOverTcpTransport::Interrupt()
{
    lookup_.Interrupt();
}

void RtuOverTcpTransport::Close()
{
    if (socket_ < 0)
        return;
    ::close(socket_);
    socket_ = -1;
}

} // namespace qelmodbus
