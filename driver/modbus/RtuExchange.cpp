#include "RtuExchange.h"

#include "Failures.h"
#include "RtuFrame.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qelmodbus {

using std::chrono::steady_clock;

int MsUntil(steady_clock::time_point by)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        by - steady_clock::now() + std::chrono::microseconds(999));
    return left.count() > 0 ? int(left.count()) : 0;
}

namespace {

Reply Outcome(Reply::Kind kind, std::string why)
{
    Reply reply;
    reply.kind = kind;
    reply.why = std::move(why);
    return reply;
}

// A failed read or write, by its errno.
Reply Broken(int error)
{
    const bool closed = error == ECONNRESET || error == EPIPE;
    return Outcome(closed ? Reply::Kind::Closed : Reply::Kind::Lost, std::strerror(error));
}

// A socket is written without SIGPIPE, which is the program's to handle, not
// a library's; a serial port takes a plain write.
ssize_t Put(int fd, const std::uint8_t* bytes, std::size_t size)
{
    const ssize_t wrote = ::send(fd, bytes, size, MSG_NOSIGNAL);
    if (wrote < 0 && errno == ENOTSOCK)
        return ::write(fd, bytes, size);
    return wrote;
}

} // namespace

Reply ExchangeRtu(int fd, const Request& request, std::chrono::milliseconds timeout)
{
    const auto by = steady_clock::now() + timeout;
    const std::vector<std::uint8_t> frame = EncodeRequest(request);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        const ssize_t wrote = Put(fd, frame.data() + sent, frame.size() - sent);
        if (wrote > 0) {
            sent += std::size_t(wrote);
            continue;
        }
        const int error = errno;
        if (wrote < 0 && (error == EAGAIN || error == EINTR)) {
            pollfd entry{fd, POLLOUT, 0};
            if (::poll(&entry, 1, MsUntil(by)) > 0 && (entry.revents & POLLOUT) != 0)
                continue;
            return Outcome(Reply::Kind::Lost, "the request could not be sent within " +
                                                  std::to_string(timeout.count()) + " ms");
        }
        return Broken(wrote < 0 ? error : EIO);
    }

    std::uint8_t reply[kLongestReply];
    std::size_t have = 0;
    while (have < ReplyLength(request, reply, have)) {
        pollfd entry{fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, MsUntil(by));
        if (ready == 0) {
            if (have == 0)
                return Outcome(Reply::Kind::Failed, NoAnswer(timeout));
            return Outcome(Reply::Kind::Garbled, IncompleteReply(timeout));
        }
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Outcome(Reply::Kind::Lost, std::strerror(errno));
        }
        const ssize_t got = ::read(fd, reply + have, ReplyLength(request, reply, have) - have);
        if (got > 0) {
            have += std::size_t(got);
            continue;
        }
        if (got == 0)
            return Outcome(Reply::Kind::Closed, "");
        const int error = errno;
        // Nothing to read after all; unless the descriptor says it failed,
        // which a read would only say again and again.
        if ((error == EINTR || error == EAGAIN) &&
            (entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0)
            continue;
        return Broken(error == EAGAIN ? EIO : error);
    }
    return DecodeReply(request, reply, have);
}

} // namespace qelmodbus
