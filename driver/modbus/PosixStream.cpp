#include "PosixStream.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace qelmodbus {

using std::chrono::steady_clock;

int MsUntil(Deadline by)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        by - steady_clock::now() + std::chrono::microseconds(999));
    return left.count() > 0 ? int(left.count()) : 0;
}

namespace {

StreamResult Outcome(StreamResult::Kind kind, std::size_t count, std::string why = {})
{
    return {kind, count, std::move(why)};
}

// A failed call, by its errno: a reset, a broken pipe or a device that has
// gone (EIO, as a tty whose adapter was unplugged says) ends the stream.
StreamResult Broken(int error, std::size_t count)
{
    const bool closed = error == ECONNRESET || error == EPIPE || error == EIO;
    return Outcome(closed ? StreamResult::Kind::Closed : StreamResult::Kind::Failed, count,
                   std::strerror(error));
}

constexpr short kTrouble = POLLERR | POLLHUP | POLLNVAL;

} // namespace

StreamResult PosixStream::Write(const std::uint8_t* bytes, std::size_t size, Deadline by)
{
    std::size_t sent = 0;
    while (sent < size) {
        // A socket is written without SIGPIPE, which is the program's to
        // handle, not a library's.
        const ssize_t wrote = kind_ == Kind::Socket
                                  ? ::send(fd_, bytes + sent, size - sent, MSG_NOSIGNAL)
                                  : ::write(fd_, bytes + sent, size - sent);
        if (wrote > 0) {
            sent += std::size_t(wrote);
            continue;
        }
        const int error = errno;
        if (wrote < 0 && error == EINTR)
            continue;
        if (wrote < 0 && (error == EAGAIN || error == EWOULDBLOCK)) {
            pollfd entry{fd_, POLLOUT, 0};
            const int ready = ::poll(&entry, 1, MsUntil(by));
            if (ready > 0 && (entry.revents & POLLOUT) != 0)
                continue;
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready > 0 && (entry.revents & kTrouble) != 0)
                return Broken((entry.revents & POLLHUP) != 0 ? EPIPE : EIO, sent);
            return Outcome(StreamResult::Kind::TimedOut, sent);
        }
        return Broken(wrote < 0 ? error : EIO, sent);
    }
    return Outcome(StreamResult::Kind::Ok, sent);
}

StreamResult PosixStream::Read(std::uint8_t* into, std::size_t size, Deadline by)
{
    while (true) {
        pollfd entry{fd_, POLLIN, 0};
        const int ready = ::poll(&entry, 1, MsUntil(by));
        if (ready == 0)
            return Outcome(StreamResult::Kind::TimedOut, 0);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return Outcome(StreamResult::Kind::Failed, 0, std::strerror(errno));
        }
        const ssize_t got = ::read(fd_, into, size);
        if (got > 0)
            return Outcome(StreamResult::Kind::Ok, std::size_t(got));
        if (got == 0)
            return Outcome(StreamResult::Kind::Closed, 0);
        const int error = errno;
        // Nothing to read after all; unless the descriptor says it failed,
        // which a read would only say again and again.
        if ((error == EINTR || error == EAGAIN || error == EWOULDBLOCK) &&
            (entry.revents & kTrouble) == 0)
            continue;
        return Broken(error == EAGAIN || error == EWOULDBLOCK ? EIO : error, 0);
    }
}

StreamResult PosixStream::DropInput()
{
    if (kind_ == Kind::Terminal) {
        // A terminal's read says 0 both for nothing and for a hang-up, so
        // its line discipline drops the input instead; Gone tells a hang-up.
        tcflush(fd_, TCIFLUSH);
        return Outcome(StreamResult::Kind::Ok, 0);
    }
    std::uint8_t junk[256];
    while (true) {
        const ssize_t got = ::recv(fd_, junk, sizeof junk, MSG_DONTWAIT);
        if (got > 0)
            continue;
        if (got == 0)
            return Outcome(StreamResult::Kind::Closed, 0);
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return Outcome(StreamResult::Kind::Ok, 0);
        if (errno != EINTR)
            return Broken(errno, 0);
    }
}

bool PosixStream::Gone()
{
    // POLLRDHUP: a socket whose far end has sent its FIN, even with input
    // still unread; a terminal says POLLHUP once its device has gone.
    pollfd entry{fd_, short(POLLIN | POLLRDHUP), 0};
    return ::poll(&entry, 1, 0) < 0 || (entry.revents & (kTrouble | POLLRDHUP)) != 0;
}

} // namespace qelmodbus
