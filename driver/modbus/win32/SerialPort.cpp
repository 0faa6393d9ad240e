/*
 * Opens a COM port for a serial line and gives it back as it was found. Open checks the name,
 * takes the port exclusively, saves its settings, applies the line's and reads them back, then
 * prepares the stream; only after all that does the object hold the handle. A failure on the way
 * closes the handle and is recorded in retry_, whose held reason can answer a later Open without
 * touching the port. Close restores the saved settings.
 */
#include "SerialPort.h"

#include "PortNames.h"
#include "Words.h"

namespace qelmodbus {

namespace {

// Why opening `device` failed with `error` (GetLastError), as the down line says it.
std::string WhyNotOpened(const std::string& device, DWORD error)
{
    switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return device + " is in use by another program";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return device + " does not exist (is the adapter plugged in? " +
               win32::PortsThere(win32::ListedPorts()) + ")";
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_DEVICE_REMOVED:
        return "no device behind " + device + " (is the adapter plugged in?)";
    default:
        return "cannot open " + device + ": " + win32::SystemWords(error);
    }
}

// `settings` (the port's own) made raw bytes without flow control, at
// `line`'s speed and framing, its parity checked on input.
DCB LineSettings(DCB settings, const Line& line, bool rs485)
{
    // Fields not set below keep the values the port already had.
    settings.DCBlength = sizeof settings;
    settings.BaudRate = line.baud;
    settings.ByteSize = line.dataBits;
    settings.Parity = line.parity == 'E' ? EVENPARITY : line.parity == 'O' ? ODDPARITY : NOPARITY;
    settings.StopBits = line.stopBits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    settings.fBinary = TRUE;
    settings.fParity = line.parity != 'N';
    // With parity on, a byte that fails its check is replaced by ErrorChar, here 0, so it still
    // takes up its place in the input.
    settings.fErrorChar = line.parity != 'N';
    settings.ErrorChar = 0;
    settings.fOutxCtsFlow = FALSE;
    settings.fOutxDsrFlow = FALSE;
    settings.fDsrSensitivity = FALSE;
    settings.fDtrControl = DTR_CONTROL_ENABLE;
    // Toggle raises RTS while bytes are being sent and drops it afterwards, which switches an
    // RS-485 adapter between sending and receiving.
    settings.fRtsControl = rs485 ? RTS_CONTROL_TOGGLE : RTS_CONTROL_ENABLE;
    // The data is binary: with XON/XOFF on, bytes 0x11 and 0x13 would be taken as flow control,
    // and fNull would drop zero bytes.
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fNull = FALSE;
    // Otherwise a line error would stop all reads and writes until ClearCommError is called.
    settings.fAbortOnError = FALSE;
    return settings;
}

bool SameFraming(const DCB& a, const DCB& b)
{
    return a.BaudRate == b.BaudRate && a.ByteSize == b.ByteSize && a.Parity == b.Parity &&
           a.StopBits == b.StopBits;
}

} // namespace

std::string SerialPort::Open(const Line& line, TimePoint now)
{
    // Closing comes before the held reason is looked at, so even an Open that is turned away
    // leaves the port closed.
    Close();
    if (const std::string* held = retry_.Holding(now))
        return *held;
    const std::string& device = line.device;
    const unsigned number = win32::PortNumber(device);
    if (number == 0)
        return retry_.Fail(now, device + " is not a serial port's name (COM1 to COM255)");

    // No sharing: Windows refuses the port to a second program while it is ours.
    const HANDLE handle = CreateFileA(win32::PortPath(number).c_str(), GENERIC_READ | GENERIC_WRITE,
                                      0, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return retry_.Fail(now, WhyNotOpened(device, GetLastError()));
    // The reason is built before this runs, so its GetLastError is read before CloseHandle can
    // change it.
    const auto fail = [&](std::string why) {
        CloseHandle(handle);
        return retry_.Fail(now, std::move(why));
    };
    DCB saved{};
    saved.DCBlength = sizeof saved;
    if (!GetCommState(handle, &saved))
        return fail(device + " is not a serial port (" + win32::SystemWords(GetLastError()) + ")");
    // Success takes more than SetCommState accepting the settings: they are read back, and a
    // driver that kept another speed or framing, say 9600 baud where 19200 was asked, counts as a
    // refusal.
    const auto set = [&](bool rs485) {
        DCB wanted = LineSettings(saved, line, rs485);
        DCB got{};
        got.DCBlength = sizeof got;
        return SetCommState(handle, &wanted) && GetCommState(handle, &got) &&
               SameFraming(got, wanted);
    };
    if (!set(line.rs485)) {
        const DWORD error = GetLastError();
        // A driver that takes the line but not RTS_CONTROL_TOGGLE has no
        // RS-485 mode; one that takes neither cannot do the line.
        const bool plain = line.rs485 && set(false);
        // Either attempt may have changed the port, so its own settings go back before the handle
        // is closed.
        SetCommState(handle, &saved);
        if (plain)
            return fail(device + " has no RS-485 mode (" + win32::SystemWords(error) +
                        "); leave rs485 out for an adapter that switches itself");
        return fail(device + " cannot be set to " + line.Format());
    }
    if (const DWORD error = stream_.Prepare(handle); error != 0) {
        SetCommState(handle, &saved);
        return fail(device + " is not a serial port (" + win32::SystemWords(error) + ")");
    }
    // Bytes left from before this open are thrown away, so they cannot be read as part of a reply.
    PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR | PURGE_RXABORT | PURGE_TXABORT);
    handle_ = handle;
    saved_ = saved;
    stream_.Use(handle_);
    return {};
}

bool SerialPort::Gone()
{
    return !IsOpen() || stream_.Gone();
}

void SerialPort::Close()
{
    if (!IsOpen())
        return;
    // The settings must go back while the handle is still open. The stream does not own the
    // handle, so it is told to forget it last.
    SetCommState(handle_, &saved_);
    CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    stream_.Use(INVALID_HANDLE_VALUE);
}

// For a port that opened but failed later: closes it and records the reason under the time of the
// failure, as a failed Open does.
void SerialPort::CloseFailed(TimePoint failedAt, std::string why)
{
    Close();
    retry_.Fail(failedAt, std::move(why));
}

} // namespace qelmodbus
