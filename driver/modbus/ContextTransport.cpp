/*
 * Carries one Modbus request at a time over a libmodbus context and turns the library's count or
 * errno into a Reply. Adopt hands over a connected context, and Transact uses it until a failure
 * other than an exception reply makes it call Close. From then on requests are answered Lost until
 * another context is adopted; a null pointer is what marks the closed state.
 */
#include "ContextTransport.h"

#include "Failures.h"

#include <cerrno>

namespace qelmodbus {

namespace {

constexpr int kBits = 16;

void SetResponseTimeout(modbus_t* context, std::chrono::milliseconds timeout)
{
    // libmodbus takes seconds and a remainder below one second, so 1500 ms is passed as 1 and
    // 500000.
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    modbus_set_response_timeout(context, std::uint32_t(us / 1000000), std::uint32_t(us % 1000000));
}

std::string Why(int error, const Request& request, std::chrono::milliseconds timeout)
{
    switch (error) {
    case ETIMEDOUT:
    case EINPROGRESS:
        return NoAnswer(timeout);
    case EMBBADCRC:
        return kBadCrc;
    case EMBBADSLAVE:
        return FromAnotherUnit(request.unit);
    case EMBBADDATA:
    case EMBMDATA:
    case EMBBADEXC:
        return kDoesNotFit;
    default:
        return modbus_strerror(error);
    }
}

} // namespace

ContextTransport::~ContextTransport()
{
    ContextTransport::Close();
}

void ContextTransport::Adopt(modbus_t* context)
{
    Close();
    context_ = context;
    modbus_set_byte_timeout(context_, 0, 0);
}

void ContextTransport::Close()
{
    if (context_ == nullptr)
        return;
    // Freeing a context does not close its connection, so the close comes first. The null
    // afterwards lets a second Close, such as the destructor's, return early.
    modbus_close(context_);
    modbus_free(context_);
    context_ = nullptr;
}

Reply ContextTransport::Transact(const Request& request, std::chrono::milliseconds timeout)
{
    Reply reply;
    if (context_ == nullptr) {
        reply.kind = Reply::Kind::Lost;
        reply.why = "not connected";
        return reply;
    }
    modbus_set_slave(context_, request.unit);
    SetResponseTimeout(context_, timeout);

    // Replies land in locals: libmodbus has checked their unit, function,
    // transaction and length against the request before it returns a count.
    std::uint8_t bits[kBits] = {};
    std::uint16_t word = 0;
    int expected = 1;
    int result = -1;
    errno = 0;
    switch (request.function) {
    case Function::ReadInputBits:
        expected = kBits;
        result = modbus_read_input_bits(context_, request.address, kBits, bits);
        // The first address lands in bit 0: inputs 0 and 3 on give 0x0009.
        for (int n = 0; n < kBits; ++n)
            word = std::uint16_t(word | ((bits[n] != 0 ? 1u : 0u) << n));
        break;
    case Function::ReadInputRegisters:
        result = modbus_read_input_registers(context_, request.address, 1, &word);
        break;
    case Function::WriteRegister:
        result = modbus_write_register(context_, request.address, request.word);
        break;
    case Function::WriteRegisters:
        result = modbus_write_registers(context_, request.address, 1, &request.word);
        break;
    case Function::WriteCoils:
        expected = kBits;
        for (int n = 0; n < kBits; ++n)
            bits[n] = (request.word >> n) & 1;
        result = modbus_write_bits(context_, request.address, kBits, bits);
        break;
    }
    // Saved at once, before the string building and Close below can overwrite it.
    const int error = errno;

    if (result == expected) {
        reply.kind = Reply::Kind::Ok;
        reply.word = IsWrite(request.function) ? request.word : word;
        return reply;
    }
    // The exception errnos follow MODBUS_ENOBASE in code order, so EMBXILADD, the base plus 2,
    // gives exception 2. The unit did answer, so the connection stays open.
    if (result < 0 && error >= EMBXILFUN && error <= EMBXGTAR) {
        reply.kind = Reply::Kind::Refused;
        reply.exception = std::uint8_t(error - MODBUS_ENOBASE);
        return reply;
    }
    reply.why = result >= 0 ? kDoesNotFit : Why(error, request, timeout);
    // Link::Exchange reopens and repeats a request once on Closed, but not on Lost, so only an
    // ending by the far end is told apart here.
    const bool closed = result < 0 && (error == ECONNRESET || error == EPIPE);
    reply.kind = closed ? Reply::Kind::Closed : Reply::Kind::Lost;
    Close();
    return reply;
}

} // namespace qelmodbus
