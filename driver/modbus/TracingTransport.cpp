/*
 * Wraps a transport so that each request and its outcome become one log line. Transact lets the
 * inner transport finish first, then passes the request and reply to TraceLine, which builds the
 * text with Result and Hex. The reply goes back to the caller unchanged.
 */
#include "TracingTransport.h"

#include "driver/Log.h"

#include <cstdio>

namespace qelmodbus {

namespace {

std::string Hex(unsigned value, int digits)
{
    char text[8];
    // The widest use here, four digits of a 16-bit word, gives "0xFFFF": six characters and the
    // terminator, within the eight.
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string Result(const Request& request, const Reply& reply)
{
    switch (reply.kind) {
    case Reply::Kind::Ok:
        // Only a read shows its word: 42 reads as "ok, 0x002A".
        return IsWrite(request.function) ? "ok" : "ok, " + Hex(reply.word, 4);
    case Reply::Kind::Refused:
        return "exception " + std::to_string(reply.exception);
    case Reply::Kind::Failed:
    case Reply::Kind::Garbled:
        return "failed: " + reply.why;
    case Reply::Kind::Lost:
        return "lost: " + reply.why;
    case Reply::Kind::Closed:
        return "closed by the far end";
    }
    return "?";
}

} // namespace

TracingTransport::TracingTransport(std::unique_ptr<Transport> inner, std::string link)
    : inner_(std::move(inner)), link_(std::move(link))
{
}

Reply TracingTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    Reply reply = inner_->Transact(request, timeout);
    qel::Log("modbus", TraceLine(link_, request, reply));
    return reply;
}

std::string TraceLine(const std::string& link, const Request& request, const Reply& reply)
{
    // A word spans 16 coils or inputs but one register, so 0x0F gives count 16 and 0x10 count 1.
    const bool bits =
        request.function == Function::WriteCoils || request.function == Function::ReadInputBits;
    return "trace " + link + ": unit " + std::to_string(request.unit) + ", function " +
           Hex(unsigned(request.function), 2) + ", address " + std::to_string(request.address) +
           ", count " + (bits ? "16" : "1") + ": " + Result(request, reply);
}

} // namespace qelmodbus
