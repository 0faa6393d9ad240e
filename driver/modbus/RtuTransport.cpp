#include "RtuTransport.h"

#include <cerrno>
#include <cstring>
#include <modbus/modbus.h>
#include <thread>

namespace qelmodbus {

namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

// 3.5 characters of 11 bits at the line's rate, and 1.75 ms above 19200
// baud, where the character time no longer bounds a unit's frame timer.
std::chrono::microseconds FrameSilence(std::uint32_t baud)
{
    if (baud > 19200)
        return 1750us;
    return std::chrono::microseconds(3500000ull * 11 / baud + 1);
}

std::string HungUp(const std::string& device)
{
    return device + " has hung up (was the adapter unplugged?)";
}

} // namespace

RtuTransport::RtuTransport(Line line)
    : line_(std::move(line)),
      quiet_(std::max<std::chrono::microseconds>(FrameSilence(line_.baud), line_.gap))
{
}

RtuTransport::~RtuTransport()
{
    Close();
}

std::string RtuTransport::Open(std::chrono::milliseconds /*timeout*/)
{
    modbus_t* context = modbus_new_rtu(line_.device.c_str(), int(line_.baud), line_.parity,
                                       line_.dataBits, line_.stopBits);
    if (context == nullptr)
        return "no memory for " + line_.device;
    Adopt(context); // closes what was open, so before the port opens
    if (const std::string why = port_.Open(line_, steady_clock::now()); !why.empty()) {
        Close();
        return why;
    }
    // libmodbus reads and writes the port opened here; it never opens or
    // sets up the device itself, so the checks above are the only way in.
    modbus_set_socket(context, port_.Fd());
    lastFrame_ = steady_clock::now();
    return {};
}

bool RtuTransport::StillOpen()
{
    if (!IsOpen())
        return false;
    if (!port_.Gone())
        return true;
    Gone(HungUp(line_.device));
    return false;
}

Reply RtuTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    const auto due = lastFrame_ + quiet_;
    if (steady_clock::now() < due)
        std::this_thread::sleep_until(due);
    port_.DropInput();
    Reply reply = ContextTransport::Transact(request, timeout);
    lastFrame_ = steady_clock::now();
    if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed) {
        // A tty does not "close": it hung up (libmodbus reads the end of
        // input or EIO) or failed, and the next open waits its second like
        // any failed one.
        const bool hungUp = reply.kind == Reply::Kind::Closed || reply.why == std::strerror(EIO);
        const std::string why =
            hungUp ? HungUp(line_.device) : line_.device + " failed: " + reply.why;
        Gone(why);
        reply.kind = Reply::Kind::Lost;
        reply.why = why;
    }
    return reply;
}

bool RtuTransport::KeepsStreamAfter(int error)
{
    // What the line carried was wrong or missing; the port itself is fine,
    // and what is left of a bad frame is dropped before the next request.
    return error == ETIMEDOUT || error == EMBBADCRC || error == EMBBADDATA ||
           error == EMBBADSLAVE || error == EMBBADEXC || error == EMBMDATA;
}

void RtuTransport::Close()
{
    // The port is SerialPort's: libmodbus must not close it, nor put back
    // settings it never read.
    if (Context() != nullptr)
        modbus_set_socket(Context(), -1);
    ContextTransport::Close();
    port_.Close();
}

void RtuTransport::Gone(const std::string& why)
{
    Close();
    port_.CloseFailed(steady_clock::now(), why);
}

} // namespace qelmodbus
