#include "RtuTransport.h"

#include "Exchange.h"

#include <thread>

namespace qelmodbus {

namespace {

using std::chrono::steady_clock;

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
    if (const std::string why = port_.Open(line_, steady_clock::now()); !why.empty())
        return why;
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
    if (!IsOpen())
        return {Reply::Kind::Lost, 0, 0, line_.device + " is not open"};
    const auto due = lastFrame_ + quiet_;
    if (steady_clock::now() < due)
        std::this_thread::sleep_until(due);
    // What the line carried was wrong or missing, the port itself is fine:
    // what is left of a late or bad frame goes before the next request.
    port_.Bytes().DropInput();
    Reply reply = ExchangeRtu(port_.Bytes(), request, timeout);
    lastFrame_ = steady_clock::now();
    if (reply.kind == Reply::Kind::Lost || reply.kind == Reply::Kind::Closed) {
        // A tty does not "close": it hung up (the end of input, or EIO) or
        // failed, and the next open waits its second like any failed one.
        const bool hungUp = reply.kind == Reply::Kind::Closed;
        const std::string why =
            hungUp ? HungUp(line_.device) : line_.device + " failed: " + reply.why;
        Gone(why);
        reply.kind = Reply::Kind::Lost;
        reply.why = why;
    }
    return reply;
}

void RtuTransport::Close()
{
    port_.Close();
}

void RtuTransport::Gone(const std::string& why)
{
    port_.CloseFailed(steady_clock::now(), why);
}

} // namespace qelmodbus
