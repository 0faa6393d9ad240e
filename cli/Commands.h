// The commands, carried out through the four entry points of driver/QEL.h
// alone, so that a board maker's library serves as well as libqel.so. The
// driver opens once, at the first command that needs it, and closes with the
// session, also after a failed open (which a library may need to clean up).
#pragma once

#include "Arguments.h"
#include "Exit.h"
#include "Output.h"

#include <cstdint>

namespace cli {

class Session
{
public:
    explicit Session(Output& output) : output_(output) {}
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Opens the driver unless it is open; `command` is what a failure names.
    Exit Open(const Command& command);
    /// Whether the board `command` names is within the count the open gave.
    Exit CheckBoard(const Command& command);
    /// Carries `command` out, the driver open and its board checked.
    Exit Execute(const Command& command);

private:
    Exit Watch(const Command& command);
    Exit Expect(const Command& command);
    Exit CallFailed(const Command& command, std::uint16_t status);

    Output& output_;
    bool tried_ = false;
    bool open_ = false;
    std::uint16_t boards_ = 0;
};

} // namespace cli
