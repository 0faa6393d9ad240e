#include "RtuFrame.h"

#include "Crc16.h"
#include "Failures.h"

namespace qelmodbus {

namespace {

constexpr std::uint8_t kExceptionBit = 0x80;
constexpr std::size_t kExceptionLength = 5; // unit, function | 0x80, code, CRC
constexpr std::uint16_t kBitsPerWord = 16;

void Put16(std::vector<std::uint8_t>& frame, std::uint16_t value)
{
    frame.push_back(std::uint8_t(value >> 8));
    frame.push_back(std::uint8_t(value & 0xFF));
}

std::uint16_t Get16(const std::uint8_t* bytes)
{
    return std::uint16_t(bytes[0] << 8 | bytes[1]);
}

Reply Failure(std::string why)
{
    Reply reply;
    reply.kind = Reply::Kind::Garbled;
    reply.why = std::move(why);
    return reply;
}

} // namespace

std::vector<std::uint8_t> EncodeRequest(const Request& request)
{
    std::vector<std::uint8_t> frame{request.unit, std::uint8_t(request.function)};
    Put16(frame, request.address);
    switch (request.function) {
    case Function::ReadInputBits:
        Put16(frame, kBitsPerWord);
        break;
    case Function::ReadInputRegisters:
        Put16(frame, 1);
        break;
    case Function::WriteRegister:
        Put16(frame, request.word);
        break;
    case Function::WriteCoils:
        Put16(frame, kBitsPerWord);
        frame.push_back(2); // bytes of coil values
        // Coil address+n is bit n of the word; the low byte goes first.
        frame.push_back(std::uint8_t(request.word & 0xFF));
        frame.push_back(std::uint8_t(request.word >> 8));
        break;
    case Function::WriteRegisters:
        Put16(frame, 1);
        frame.push_back(2); // bytes of register values
        Put16(frame, request.word);
        break;
    }
    const std::uint16_t crc = Crc16(frame.data(), frame.size());
    frame.push_back(std::uint8_t(crc & 0xFF));
    frame.push_back(std::uint8_t(crc >> 8));
    return frame;
}

std::size_t ReplyLength(const Request& request, const std::uint8_t* received, std::size_t size)
{
    if (size >= 2 && (received[1] & kExceptionBit) != 0)
        return kExceptionLength;
    // Reads: unit, function, byte count 2, two bytes, CRC; writes echo the
    // address and the value or quantity.
    return IsWrite(request.function) ? 8 : 7;
}

Reply DecodeReply(const Request& request, const std::uint8_t* frame, std::size_t size)
{
    if (size != ReplyLength(request, frame, size))
        return Failure(kDoesNotFit);
    const std::uint16_t crc = Crc16(frame, size - 2);
    if (frame[size - 2] != (crc & 0xFF) || frame[size - 1] != (crc >> 8))
        return Failure(kBadCrc);
    if (frame[0] != request.unit)
        return Failure(FromAnotherUnit(request.unit));
    const auto function = std::uint8_t(request.function);
    if (frame[1] == (function | kExceptionBit)) {
        Reply reply;
        reply.kind = Reply::Kind::Refused;
        reply.exception = frame[2];
        return reply;
    }
    if (frame[1] != function)
        return Failure(kDoesNotFit);
    Reply reply;
    reply.kind = Reply::Kind::Ok;
    switch (request.function) {
    case Function::ReadInputBits:
        if (frame[2] != 2)
            return Failure(kDoesNotFit);
        reply.word = std::uint16_t(frame[3] | frame[4] << 8); // input address+n is bit n
        break;
    case Function::ReadInputRegisters:
        if (frame[2] != 2)
            return Failure(kDoesNotFit);
        reply.word = Get16(frame + 3);
        break;
    case Function::WriteRegister:
    case Function::WriteCoils:
    case Function::WriteRegisters: {
        // 0x06 echoes the value written, the others the address and count.
        const std::uint16_t echoed = request.function == Function::WriteRegister ? request.word
                                     : request.function == Function::WriteCoils  ? kBitsPerWord
                                                                                 : 1;
        if (Get16(frame + 2) != request.address || Get16(frame + 4) != echoed)
            return Failure(kDoesNotFit);
        break;
    }
    }
    return reply;
}

} // namespace qelmodbus
