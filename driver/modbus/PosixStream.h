// The Stream of a POSIX descriptor, waiting in poll: a TCP socket and a
// termios serial port share it. It does not own the descriptor.
#pragma once

#include "Stream.h"

namespace qelmodbus {

class PosixStream final : public Stream
{
public:
    enum class Kind {
        Socket,   // written without SIGPIPE; its unread input received and dropped
        Terminal, // written plainly; its unread input flushed by the line discipline
    };

    PosixStream(int fd, Kind kind) : fd_(fd), kind_(kind) {}

    StreamResult Write(const std::uint8_t* bytes, std::size_t size, Deadline by) override;
    StreamResult Read(std::uint8_t* into, std::size_t size, Deadline by) override;
    StreamResult DropInput() override;
    bool Gone() override;

private:
    int fd_;
    Kind kind_;
};

/// What poll waits, in whole milliseconds rounded up, until `by`: 0 once past.
int MsUntil(Deadline by);

} // namespace qelmodbus
