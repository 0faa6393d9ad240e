#include "ComStream.h"

#include "Deadline.h"
#include "Words.h"

namespace qelmodbus {

using std::chrono::steady_clock;

namespace {

// A failed call, by its error: a COM port's driver fails every call in one
// of these ways once its device has gone, which ends the stream.
StreamResult Broken(DWORD error, std::size_t count)
{
    switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_COMMAND:
    case ERROR_ACCESS_DENIED:
    case ERROR_GEN_FAILURE:
    case ERROR_INVALID_HANDLE:
    case ERROR_IO_DEVICE:
        return {StreamResult::Kind::Closed, count, win32::SystemWords(error)};
    default:
        return {StreamResult::Kind::Failed, count, win32::SystemWords(error)};
    }
}

} // namespace

ComStream::ComStream()
    : event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      arrival_(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
}

ComStream::~ComStream()
{
    for (const HANDLE each : {event_, arrival_}) {
        if (each != nullptr)
            CloseHandle(each);
    }
}

DWORD ComStream::Prepare(HANDLE handle) const
{
    if (event_ == nullptr || arrival_ == nullptr)
        return ERROR_NOT_ENOUGH_MEMORY;
    // A read returns what has arrived, at once; writes have no timeout of
    // the driver's: both wait with deadlines of their own.
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;
    if (!SetCommTimeouts(handle, &timeouts) || !SetCommMask(handle, EV_RXCHAR))
        return GetLastError();
    return 0;
}

StreamResult ComStream::Finish(BOOL done, DWORD moved, OVERLAPPED& call, Deadline by)
{
    if (!done) {
        const DWORD error = GetLastError();
        if (error != ERROR_IO_PENDING)
            return Broken(error, 0);
        // The deadline is ours: a call not done by `by` is cancelled, and
        // what it moved until then is kept.
        if (WaitForSingleObject(event_, MsUntil(by)) != WAIT_OBJECT_0)
            CancelIo(handle_);
        if (!GetOverlappedResult(handle_, &call, &moved, TRUE)) {
            const DWORD failed = GetLastError();
            if (failed != ERROR_OPERATION_ABORTED)
                return Broken(failed, moved);
        }
    }
    return {moved == 0 ? StreamResult::Kind::TimedOut : StreamResult::Kind::Ok, moved, {}};
}

StreamResult ComStream::Write(const std::uint8_t* bytes, std::size_t size, Deadline by)
{
    std::size_t sent = 0;
    while (sent < size) {
        OVERLAPPED call{};
        call.hEvent = event_;
        ResetEvent(event_);
        DWORD moved = 0;
        const BOOL done = WriteFile(handle_, bytes + sent, DWORD(size - sent), &moved, &call);
        StreamResult result = Finish(done, moved, call, by);
        sent += result.count;
        result.count = sent;
        if (result.kind != StreamResult::Kind::Ok)
            return result;
        if (sent < size && steady_clock::now() >= by)
            return {StreamResult::Kind::TimedOut, sent, {}};
    }
    return {StreamResult::Kind::Ok, sent, {}};
}

StreamResult ComStream::ReadNow(std::uint8_t* into, std::size_t size, Deadline by)
{
    OVERLAPPED call{};
    call.hEvent = event_;
    ResetEvent(event_);
    DWORD moved = 0;
    const BOOL done = ReadFile(handle_, into, DWORD(size), &moved, &call);
    // With these timeouts Windows' driver returns at once; Wine's holds the
    // read until a byte comes: either way it ends by `by`.
    return Finish(done, moved, call, by);
}

// Waits until a byte has arrived or `by` has passed: false when the wait
// itself failed (GetLastError says why).
bool ComStream::WaitForByte(Deadline by)
{
    OVERLAPPED call{};
    call.hEvent = arrival_;
    ResetEvent(arrival_);
    DWORD events = 0;
    if (WaitCommEvent(handle_, &events, &call))
        return true;
    if (GetLastError() != ERROR_IO_PENDING)
        return false;
    // A byte may have come between the read that found none and this wait,
    // which only sees the ones after it: a look at the queue closes the gap.
    DWORD errors = 0;
    COMSTAT status{};
    const bool waiting = ClearCommError(handle_, &errors, &status) && status.cbInQue > 0;
    if (waiting || WaitForSingleObject(arrival_, MsUntil(by)) != WAIT_OBJECT_0)
        CancelIo(handle_);
    DWORD moved = 0;
    GetOverlappedResult(handle_, &call, &moved, TRUE);
    return true;
}

StreamResult ComStream::Read(std::uint8_t* into, std::size_t size, Deadline by)
{
    while (true) {
        StreamResult result = ReadNow(into, size, by);
        if (result.kind != StreamResult::Kind::TimedOut || steady_clock::now() >= by)
            return result;
        if (!WaitForByte(by))
            return Broken(GetLastError(), 0);
    }
}

StreamResult ComStream::DropInput()
{
    if (!PurgeComm(handle_, PURGE_RXCLEAR))
        return Broken(GetLastError(), 0);
    return {StreamResult::Kind::Ok, 0, {}};
}

bool ComStream::Gone()
{
    DWORD errors = 0;
    COMSTAT status{};
    return handle_ == INVALID_HANDLE_VALUE || !ClearCommError(handle_, &errors, &status);
}

} // namespace qelmodbus
