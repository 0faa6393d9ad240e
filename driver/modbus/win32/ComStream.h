// The Stream of a Win32 COM port's handle, opened for overlapped I/O. It does
// not own the handle.
//
// Reads take what has arrived at once; a read that finds nothing waits for
// a byte's arrival (WaitCommEvent) with a deadline of this stream's own, and
// writes are overlapped and waited for the same way, so a reply later than
// its timeout fails whatever the driver makes of COMMTIMEOUTS (Wine's, for
// one, holds a read with bytes waiting until its whole total timeout has
// passed, and one that should return at once until a byte comes). A port
// whose device has gone (an adapter unplugged: the driver fails every call)
// ends the stream.
#pragma once

#include "driver/modbus/Stream.h"

#include <windows.h>

namespace qelmodbus {

class ComStream final : public Stream
{
public:
    ComStream();
    ~ComStream() override;
    ComStream(const ComStream&) = delete;
    ComStream& operator=(const ComStream&) = delete;

    /// The port's handle, INVALID_HANDLE_VALUE for none; set up by Prepare.
    void Use(HANDLE handle) { handle_ = handle; }
    /// Sets `handle`'s timeouts and events as the stream needs them: 0 or
    /// the error (GetLastError) that refused them.
    DWORD Prepare(HANDLE handle) const;

    StreamResult Write(const std::uint8_t* bytes, std::size_t size, Deadline by) override;
    StreamResult Read(std::uint8_t* into, std::size_t size, Deadline by) override;
    StreamResult DropInput() override;
    bool Gone() override;

private:
    StreamResult Finish(BOOL done, DWORD moved, OVERLAPPED& call, Deadline by);
    StreamResult ReadNow(std::uint8_t* into, std::size_t size, Deadline by);
    bool WaitForByte(Deadline by);

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    HANDLE event_;   // the reads' and writes' event
    HANDLE arrival_; // the wait for a byte's event
};

} // namespace qelmodbus
