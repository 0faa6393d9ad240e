#include "Pdu.h"

#include "Failures.h"

namespace qelmodbus {

namespace {

constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::uint16_t kBitsPerWord = 16;

void Put16(std::vector<std::uint8_t>& pdu, std::uint16_t value)
{
    pdu.push_back(std::uint8_t(value >> 8));
    pdu.push_back(std::uint8_t(value & 0xFF));
}

std::uint16_t Get16(const std::uint8_t* bytes)
{
    return std::uint16_t(bytes[0] << 8 | bytes[1]);
}

} // namespace

Reply Garbled(std::string why)
{
    Reply reply;
    reply.kind = Reply::Kind::Garbled;
    reply.why = std::move(why);
    return reply;
}

std::vector<std::uint8_t> EncodePdu(const Request& request)
{
    std::vector<std::uint8_t> pdu{std::uint8_t(request.function)};
    Put16(pdu, request.address);
    switch (request.function) {
    case Function::ReadInputBits:
        Put16(pdu, kBitsPerWord);
        break;
    case Function::ReadInputRegisters:
        Put16(pdu, 1);
        break;
    case Function::WriteRegister:
        Put16(pdu, request.word);
        break;
    case Function::WriteCoils:
        Put16(pdu, kBitsPerWord);
        pdu.push_back(2); // bytes of coil values
        // Coil address+n is bit n of the word; the low byte goes first.
        pdu.push_back(std::uint8_t(request.word & 0xFF));
        pdu.push_back(std::uint8_t(request.word >> 8));
        break;
    case Function::WriteRegisters:
        Put16(pdu, 1);
        pdu.push_back(2); // bytes of register values
        Put16(pdu, request.word);
        break;
    }
    return pdu;
}

std::size_t ReplyPduLength(const Request& request, const std::uint8_t* received, std::size_t size)
{
    if (size >= 1 && (received[0] & kExceptionBit) != 0)
        return 2; // function | 0x80, code
    // Reads: function, byte count 2, two bytes; writes echo the address and
    // the value or quantity.
    return IsWrite(request.function) ? 5 : 4;
}

Reply DecodePdu(const Request& request, const std::uint8_t* pdu, std::size_t size)
{
    if (size != ReplyPduLength(request, pdu, size))
        return Garbled(kDoesNotFit);
    const auto function = std::uint8_t(request.function);
    if (pdu[0] == (function | kExceptionBit)) {
        Reply reply;
        reply.kind = Reply::Kind::Refused;
        reply.exception = pdu[1];
        return reply;
    }
    if (pdu[0] != function)
        return Garbled(kDoesNotFit);
    Reply reply;
    reply.kind = Reply::Kind::Ok;
    switch (request.function) {
    case Function::ReadInputBits:
        if (pdu[1] != 2)
            return Garbled(kDoesNotFit);
        reply.word = std::uint16_t(pdu[2] | pdu[3] << 8); // input address+n is bit n
        break;
    case Function::ReadInputRegisters:
        if (pdu[1] != 2)
            return Garbled(kDoesNotFit);
        reply.word = Get16(pdu + 2);
        break;
    case Function::WriteRegister:
    case Function::WriteCoils:
    case Function::WriteRegisters: {
        // 0x06 echoes the value written, the others the address and count.
        const std::uint16_t echoed = request.function == Function::WriteRegister ? request.word
                                     : request.function == Function::WriteCoils  ? kBitsPerWord
                                                                                 : 1;
        if (Get16(pdu + 1) != request.address || Get16(pdu + 3) != echoed)
            return Garbled(kDoesNotFit);
        break;
    }
    }
    return reply;
}

} // namespace qelmodbus
