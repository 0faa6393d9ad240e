// What a link talks through: one connection or port, one request at a time.
//
// A link (Link.h) owns one transport and calls it only from the link's own
// thread, so a transport needs no locking of its own, except Interrupt, which
// comes from the thread that closes the driver. A new kind of connection (a
// serial line, RTU frames over TCP) is a new Transport; the link, the queue,
// the readings, the messages and the recovery rules stay as they are.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace qelmodbus {

/// The requests the panel's mapping needs; each moves one 16-bit word.
enum class Function : std::uint8_t {
    ReadInputBits = 0x02,      // 16 discrete inputs from `address`: input address+n is bit n
    ReadInputRegisters = 0x04, // the input register at `address`
    WriteRegister = 0x06,      // the holding register at `address`
    WriteCoils = 0x0F,         // 16 coils from `address`: bit n drives coil address+n
    WriteRegisters = 0x10,     // the holding register at `address`, as a list of one, for
                               // modules that accept no 0x06
};

constexpr bool IsWrite(Function f)
{
    return f == Function::WriteRegister || f == Function::WriteCoils ||
           f == Function::WriteRegisters;
}

struct Request
{
    std::uint8_t unit = 1;
    Function function = Function::ReadInputBits;
    std::uint16_t address = 0;
    std::uint16_t word = 0; // what a write writes; ignored by a read
    bool operator==(const Request&) const = default;
};

/// The outcome of one request. Everything in it comes from the far end, so a
/// transport accepts a reply only when it fits the request exactly (unit,
/// function, transaction, length, and the CRC where there is one).
struct Reply
{
    enum class Kind {
        Ok,      // a reply that fits; `word` holds what a read read
        Refused, // a Modbus exception reply; `exception` is its code; the stream is intact
        Failed,  // no reply (a silent unit), but the stream is intact and the transport
                 // stays open
        Garbled, // a reply that fails its checks (a bad CRC, another unit, a wrong length,
                 // part of one); the stream is intact, and the link repeats the request
                 // once, at once, so that one reply spoilt by noise costs one transaction
        Lost,    // the connection is gone or in doubt; the transport has closed itself
        Closed,  // the far end closed the connection (reset, end of stream); the transport
                 // has closed itself, and the link opens it again and repeats the request
                 // once, without the unit going down
    };
    Kind kind = Kind::Failed;
    std::uint16_t word = 0;
    std::uint8_t exception = 0;
    std::string why; // for Failed, Garbled and Lost: the reason, as the down line prints it
};

class Transport
{
public:
    virtual ~Transport() = default;

    /// Opens the connection or port: name lookups, connecting, opening the
    /// device. Returns an empty string when open, or why not (one phrase for
    /// the "is down: ..." line). Connecting waits at most `timeout`; a name
    /// lookup may take longer, but Interrupt ends the wait at once.
    virtual std::string Open(std::chrono::milliseconds timeout) = 0;

    /// False once closed or never opened.
    virtual bool IsOpen() const = 0;

    /// Called before each request on an open transport: false when the far
    /// end has closed it in the meantime (a module that drops idle
    /// connections). The transport is then closed, and the link opens it
    /// again at once, without reporting the module down.
    virtual bool StillOpen() = 0;

    /// One request and its reply, waiting at most `timeout` for the reply.
    /// A reply of kind Lost leaves the transport closed.
    virtual Reply Transact(const Request& request, std::chrono::milliseconds timeout) = 0;

    virtual void Close() = 0;

    /// From another thread, when the driver closes: a blocking Open or
    /// Transact returns soon (a failure is fine). The default does nothing,
    /// for transports whose every wait is bounded by the timeout anyway.
    virtual void Interrupt() {}

    /// What the messages add after the listed entry once open, such as the
    /// address a name gave ("at ::1"); empty for nothing.
    virtual std::string Detail() const { return {}; }
};

} // namespace qelmodbus
