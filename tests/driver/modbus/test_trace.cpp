// The trace (QEL_TRACE, trace = yes): one line per request, naming what
// went on the wire, held against what a real Modbus server (pymodbus) saw
// and holds.
#include "ModbusFixture.h"
#include "ModbusPeer.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

class TraceTest : public ModbusFixture
{
protected:
    /// The trace lines among what stderr received, without their common
    /// "qel-modbus: trace LINK: " start; every one of them well formed.
    std::vector<std::string> TraceLines(const std::string& log)
    {
        static const std::regex form("qel-modbus: trace 127\\.0\\.0\\.1:[0-9]+: (unit [0-9]+, "
                                     "function 0x[0-9A-F]{2}, address [0-9]+, count [0-9]+: .*)");
        std::vector<std::string> lines;
        std::istringstream stream(log);
        for (std::string line; std::getline(stream, line);) {
            std::smatch match;
            if (line.find("trace") == std::string::npos)
                continue;
            EXPECT_TRUE(std::regex_match(line, match, form)) << line;
            if (!match.empty())
                lines.push_back(match[1].str());
        }
        return lines;
    }

    static bool Has(const std::vector<std::string>& lines, const std::string& line)
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    ModbusPeer peer;
    SavedVariable trace{"QEL_TRACE", nullptr};
    SavedVariable config{"QEL_CONFIG", "/dev/null"};
};

TEST_F(TraceTest, EachRequestIsOneLineNamingWhatTheServerSaw)
{
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 16, 0x0005);
    trace.Set("1");
    StderrCapture capture;
    Open(peer.Entry());
    // Port 0, send address 1: the 16 coils from 16; receive address 9: the
    // 16 discrete inputs from 16.
    EXPECT_EQ(QEL_SendSABoard(0, 0, 1, 0x0021), 0);
    EXPECT_TRUE(Becomes(Reads(0, 0, 9), Word(0x0005)));
    EXPECT_TRUE(Becomes([&] { return peer.NonZero("co"); }, std::string("16=1 21=1")));
    QEL_DriverClose();
    const auto lines = TraceLines(capture.Text());
    EXPECT_TRUE(Has(lines, "unit 1, function 0x0F, address 16, count 16: ok"));
    EXPECT_TRUE(Has(lines, "unit 1, function 0x02, address 16, count 16: ok, 0x0005"));
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(), "unit 1, function 0x0F, address 16, count 16: ok"),
        1)
        << "one word sent, one write";
}

TEST_F(TraceTest, RegistersAndRefusalsFromTheSettingsFile)
{
    ASSERT_TRUE(peer.Running());
    const TempDir dir;
    config.Set(dir.Write("qel.conf", "trace = yes\ntable = registers\n[module]\naddress = " +
                                         peer.Entry() + "\n")
                   .c_str());
    StderrCapture capture;
    std::uint16_t boards = 0;
    ASSERT_EQ(QEL_DriverInit(&boards), 0);
    // Port 1, send address 2: holding register 10.
    EXPECT_EQ(QEL_SendSABoard(0, 1, 2, 0x1234), 0);
    EXPECT_TRUE(Becomes([&] { return peer.NonZero("hr"); }, std::string("10=4660")));
    peer.Refuse(2);
    EXPECT_TRUE(Becomes(Reads(0, 1, 12), kNoReading));
    QEL_DriverClose();
    const auto lines = TraceLines(capture.Text());
    EXPECT_TRUE(Has(lines, "unit 1, function 0x06, address 10, count 1: ok"));
    // Receive address 12 of port 1: input register 12.
    EXPECT_TRUE(Has(lines, "unit 1, function 0x04, address 12, count 1: exception 2"));
}

TEST_F(TraceTest, NoTraceUnlessAsked)
{
    ASSERT_TRUE(peer.Running());
    trace.Set("0");
    StderrCapture capture;
    Open(peer.Entry());
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), 0);
    EXPECT_TRUE(Becomes([&] { return peer.Bits("co", 0); }, std::uint16_t(1)));
    QEL_DriverClose();
    EXPECT_EQ(capture.Text().find("trace"), std::string::npos);
}

} // namespace
