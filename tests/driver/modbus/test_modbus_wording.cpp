// Each way a module's replies can fail, on every transport that can meet it:
// a serial line (a pseudo-terminal pair with pymodbus's RTU server on its far
// end), RTU frames over TCP and Modbus TCP, each against its real server,
// which spoils every reply as the row says. The down line says the failure
// in the same words on every transport; the unit goes down once and comes
// back once; the line's port and the TCP connection stay open.
#include "RtuFixture.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

enum class Carrier { Serial, RtuOverTcp, Tcp };

/// One transport with its server, and the entry that lists its unit 1.
struct Served
{
    std::unique_ptr<SerialLine> line; // a serial line's
    std::unique_ptr<ModbusPeer> peer;
    std::string entry;
};

Served Serve(Carrier carrier)
{
    Served served;
    switch (carrier) {
    case Carrier::Serial:
        served.line = std::make_unique<SerialLine>("wording");
        served.peer = std::make_unique<ModbusPeer>(
            DIODEMO_RTU_PEER,
            QStringList{u"--serial"_qs, QString::fromStdString(served.line->Far())});
        served.entry = "rtu:unit=1:" + served.line->Near();
        break;
    case Carrier::RtuOverTcp:
        served.peer = std::make_unique<ModbusPeer>(DIODEMO_RTU_PEER, QStringList{});
        served.entry = "rtu+tcp:127.0.0.1:" + std::to_string(served.peer->Port()) + "/1";
        break;
    case Carrier::Tcp:
        served.peer = std::make_unique<ModbusPeer>();
        served.entry = served.peer->Entry();
        break;
    }
    return served;
}

/// How the messages name board 0 on `served`.
std::string Name(const Served& served)
{
    if (served.line)
        return "qel-modbus: board 0 (unit 1 on " + served.line->Near() + ")";
    return "qel-modbus: board 0 (" + served.entry + ")";
}

const char* const kCarriers[] = {"a serial line", "RTU over TCP", "Modbus TCP"};

class ModbusWordingTest : public RtuFixture
{
};

TEST_F(ModbusWordingTest, EachFailureReadsTheSameOnEveryTransport)
{
    const std::string kFits = "a reply that does not fit the request";
    const std::vector<Carrier> kEvery = {Carrier::Serial, Carrier::RtuOverTcp, Carrier::Tcp};
    const struct
    {
        const char* mode; // the server's reply mode (peer.py, rtu_peer.py)
        std::string why;
        std::vector<Carrier> carriers; // the transports that meet it
    } rows[] = {
        {"silent", "no answer within 300 ms", kEvery},
        {"short", "an incomplete reply within 300 ms", kEvery},
        // Only RTU frames carry a CRC.
        {"crc", "a reply with a bad CRC", {Carrier::Serial, Carrier::RtuOverTcp}},
        {"noise", "a reply with a bad CRC", {Carrier::Serial, Carrier::RtuOverTcp}},
        // A Modbus TCP reply is the request's by its transaction and its unit.
        {"unit", "a reply from a unit other than 1", kEvery},
        {"function", kFits, kEvery},
        {"count", kFits, kEvery},
        {"tid", kFits, {Carrier::Tcp}},
    };
    for (const Carrier carrier : {Carrier::Serial, Carrier::RtuOverTcp, Carrier::Tcp}) {
        SCOPED_TRACE(kCarriers[int(carrier)]);
        const Served served = Serve(carrier);
        ASSERT_TRUE(served.peer->Running());
        served.peer->SetBits("di", 0, 0x0C03);
        Open(served.entry);
        ASSERT_TRUE(ReadsBecome(0, 0, 8, 0x0C03));
        for (const auto& row : rows) {
            if (std::find(row.carriers.begin(), row.carriers.end(), carrier) == row.carriers.end())
                continue;
            SCOPED_TRACE(row.mode);
            StderrCapture capture;
            served.peer->Reply(row.mode);
            EXPECT_TRUE(ReadsBecome(0, 0, 8, std::nullopt));
            served.peer->Reply("normal");
            EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0C03));
            EXPECT_TRUE(Printed(capture, Name(served) + " is down: " + row.why + "\n" +
                                             Name(served) + " is back\n"));
            if (served.line) {
                EXPECT_TRUE(served.line->Running()) << "the port was closed";
            }
        }
        if (carrier != Carrier::Serial) {
            EXPECT_EQ(served.peer->Connections(), 1) << "the connection was dropped";
        }
        QEL_DriverClose();
    }
}

} // namespace
