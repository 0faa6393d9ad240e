// libqel.so on a Modbus RTU line for a test: a socat line (SerialLine.h)
// with pymodbus's RTU server (rtu_peer.py) on its far end, and the library
// given its near end, timeouts as serial lines need them.
#pragma once

#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "SerialLine.h"

#include <memory>
#include <string>

class RtuFixture : public ModbusFixture
{
protected:
    void SetUp() override
    {
        ModbusFixture::SetUp();
        timeout.Set("300");
    }

    /// Starts the server on the far end of `line` answering as `units`.
    static std::unique_ptr<ModbusPeer> ServeOn(const SerialLine& line, const char* units = "1")
    {
        return std::make_unique<ModbusPeer>(
            DIODEMO_RTU_PEER, QStringList{u"--serial"_qs, QString::fromStdString(line.Far()),
                                          u"--units"_qs, QString::fromLatin1(units)});
    }

    /// An entry for `unit` on the line's near end.
    static std::string Entry(const SerialLine& line, int unit = 1)
    {
        return "rtu:unit=" + std::to_string(unit) + ":" + line.Near();
    }
};

/// Waits until the receive of `ra` on `port` of `board` gives `word`.
inline bool ReadsBecome(std::uint16_t board, std::uint16_t port, std::uint16_t ra,
                        std::optional<std::uint16_t> word)
{
    return WaitFor([&] { return Read(board, port, ra) == word; });
}

/// Waits until a receive from board `board` (port 0, receive address 8)
/// returns `status`.
inline bool ReceivesStatus(std::uint16_t board, std::uint16_t status)
{
    return WaitFor([&] {
        std::uint16_t word = kSentinel;
        return QEL_ReceiveRABoard(board, 0, 8, &word) == status;
    });
}
