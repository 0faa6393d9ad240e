// QEL.DLL's Modbus backends under Wine: Modbus TCP on Winsock against
// pymodbus on loopback, and RTU on a COM port that Wine maps to one end of a
// socat line with pymodbus's RTU server on the other; what each fault makes
// the library say, through the log file a Start menu launch has; and the
// settings file found where Windows keeps a user's settings.
#include "ModbusFixture.h"

#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using peers::Line;
using peers::Peer;
using peers::WaitFor;

class ModbusBackendsTest : public ModbusFixture
{
};

struct Corner
{
    std::uint16_t port, sa, ra;
    int firstBit;  // coil / discrete input of bit 0
    int register_; // holding / input register
};
const Corner kCorners[] = {
    {0, 0, 8, 0, 0}, {0, 7, 15, 112, 7}, {1, 0, 8, 128, 8}, {1, 7, 15, 240, 15}};

// Every corner of the mapping, on each transport and table: what the panel
// sends lands where the table says, and what the module holds is read back.
TEST_F(ModbusBackendsTest, WordsLandWhereTheTableSaysOnEveryTransport)
{
    Line line;
    Peer tcp = Peer::Tcp();
    Peer serial = Peer::Serial(line);
    Peer server = Peer::RtuOverTcp();
    ASSERT_TRUE(tcp.Running() && serial.Running() && server.Running());
    const struct
    {
        const char* what;
        Peer& peer;
        std::string entry;
    } transports[] = {
        {"tcp", tcp, tcp.Entry()},
        {"rtu on a COM port", serial, "rtu:unit=1:" + line.Com()},
        {"rtu over tcp", server, "rtu+tcp:" + server.Entry()},
    };
    timeout.Set("500");
    for (const auto& t : transports) {
        for (const char* tableName : {"bits", "registers"}) {
            SCOPED_TRACE(std::string(t.what) + ", " + tableName);
            const bool bits = std::string(tableName) == "bits";
            Open(t.entry, tableName);
            for (const Corner& c : kCorners) {
                SCOPED_TRACE("port " + std::to_string(c.port) + " sa " + std::to_string(c.sa));
                const auto word = std::uint16_t(0x8421 << (c.sa % 4) | c.port);
                if (bits)
                    t.peer.SetBits("di", c.firstBit, word);
                else
                    t.peer.SetValue("ir", c.register_, word);
                EXPECT_TRUE(ReadsBecome(0, c.port, c.ra, word));
                ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, word), 0);
                EXPECT_TRUE(WaitFor([&] {
                    return bits ? t.peer.Bits("co", c.firstBit) == word
                                : t.peer.NonZero("hr") ==
                                      std::to_string(c.register_) + "=" + std::to_string(word);
                }));
                ASSERT_EQ(QEL_SendSABoard(0, c.port, c.sa, 0), 0);
                EXPECT_TRUE(WaitFor([&] { return t.peer.NonZero(bits ? "co" : "hr").empty(); }));
                if (bits)
                    t.peer.SetBits("di", c.firstBit, 0);
                else
                    t.peer.SetValue("ir", c.register_, 0);
            }
            QEL_DriverClose();
        }
    }
    EXPECT_EQ(Said(), "");
}

TEST_F(ModbusBackendsTest, TwoUnitsShareOneComPortEachWithItsOwnWords)
{
    Line line;
    Peer peer = Peer::Serial(line, "1,2");
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 0, 0x1111, 1);
    peer.SetBits("di", 0, 0x2222, 2);
    timeout.Set("500");
    Open("rtu:unit=1:" + line.Com() + ",rtu:unit=2:\\\\.\\" + line.Com());
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x1111));
    EXPECT_TRUE(ReadsBecome(1, 0, 8, 0x2222));
    for (std::uint16_t n = 0; n < 8; ++n) {
        ASSERT_EQ(QEL_SendSABoard(0, 0, n, std::uint16_t(0x0100 + n)), 0);
        ASSERT_EQ(QEL_SendSABoard(1, 0, n, std::uint16_t(0x0200 + n)), 0);
    }
    for (int n = 0; n < 8; ++n) {
        EXPECT_TRUE(WaitFor([&] { return peer.Bits("co", 16 * n, 1) == 0x0100 + n; })) << n;
        EXPECT_TRUE(WaitFor([&] { return peer.Bits("co", 16 * n, 2) == 0x0200 + n; })) << n;
    }
    QEL_DriverClose();
    EXPECT_EQ(Said(), "");
}

// On a line paced at 1200 baud, as a real one is, a read's request (8 bytes)
// and its reply (7) take 137 ms on the wire, the reply dribbled out a byte
// every 9 ms: with 300 ms the unit answers; with 100 ms every reply is still
// arriving at its deadline, and every one fails, though the unit answers each
// request. (How the down line words it depends on where each deadline falls:
// the rest of a late reply still arriving spoils the next one's CRC.) The
// margin is wide on purpose: a busy machine may look at a reply late, and a
// reply that had come whole by then would be taken.
TEST_F(ModbusBackendsTest, AReplyDribbledPastItsTimeoutOnA1200BaudLineFails)
{
    Line line(1200);
    Peer peer = Peer::Serial(line);
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 0, 0x0081);
    timeout.Set("300");
    Open("rtu:1200:" + line.Com());
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0081));
    QEL_DriverClose();
    EXPECT_EQ(Said(), "");

    timeout.Set("100");
    Open("rtu:1200:" + line.Com());
    EXPECT_TRUE(ReadsBecome(0, 0, 8, std::nullopt));
    const int requests = peer.Requests();
    EXPECT_TRUE(WaitFor([&] {
        EXPECT_EQ(Read(0, 0, 8), std::nullopt) << "a reply later than its timeout was taken";
        return peer.Requests() >= requests + 3;
    }));
    QEL_DriverClose();
    const std::string name = "qel-modbus: board 0 (unit 1 on " + line.Com() + ") is down: ";
    const std::string said = Said();
    EXPECT_EQ(said.rfind(name, 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// A unit that never answers fails its own calls, named in one line of the
// log; its neighbour on the port keeps working.
TEST_F(ModbusBackendsTest, ASilentUnitFailsAloneWithOneLine)
{
    Line line;
    Peer peer = Peer::Serial(line, "1");
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 0, 0x00F0);
    timeout.Set("300");
    Open("rtu:unit=1:" + line.Com() + ",rtu:unit=7:" + line.Com());
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x00F0));
    EXPECT_TRUE(ReadsBecome(1, 0, 8, std::nullopt));
    // Its neighbour goes on answering, each read a request of its own.
    const int requests = peer.Requests();
    EXPECT_TRUE(WaitFor([&] {
        EXPECT_EQ(Read(0, 0, 8), 0x00F0);
        return peer.Requests() >= requests + 5;
    }));
    QEL_DriverClose();
    EXPECT_EQ(Said(), "qel-modbus: board 1 (unit 7 on " + line.Com() +
                          ") is down: no answer within 300 ms\n");
}

// Noise now and then costs one transaction and no failed reading; a reply
// spoilt every time takes the unit down with a line saying how.
TEST_F(ModbusBackendsTest, SpoiltRepliesOnAComPortAreToldApart)
{
    Line line;
    Peer peer = Peer::Serial(line, "1");
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 0, 0x0003);
    timeout.Set("300");
    Open("rtu:" + line.Com());
    ASSERT_TRUE(ReadsBecome(0, 0, 8, 0x0003));
    for (const char* mode : {"crc", "unit", "short"}) {
        SCOPED_TRACE(mode);
        const int spoilt = peer.Spoilt();
        peer.ReplyOnce(mode);
        int requests = -1;
        EXPECT_TRUE(WaitFor([&] {
            EXPECT_EQ(Read(0, 0, 8), 0x0003) << "a failed reading";
            if (requests < 0 && peer.Spoilt() > spoilt)
                requests = peer.Requests();
            return requests >= 0 && peer.Requests() >= requests + 2;
        }));
    }
    EXPECT_EQ(Said(), "");

    const std::string name = "qel-modbus: board 0 (unit 1 on " + line.Com() + ")";
    const struct
    {
        const char* mode;
        std::string why;
    } always[] = {
        {"crc", "a reply with a bad CRC"},
        {"unit", "a reply from a unit other than 1"},
        {"short", "an incomplete reply within 300 ms"},
    };
    std::string expected;
    for (const auto& a : always) {
        SCOPED_TRACE(a.mode);
        peer.Reply(a.mode);
        EXPECT_TRUE(ReadsBecome(0, 0, 8, std::nullopt));
        peer.Reply("normal");
        EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0003));
        expected += name + " is down: " + a.why + "\n" + name + " is back\n";
        EXPECT_EQ(SaidLines(std::size_t(std::count(expected.begin(), expected.end(), '\n'))),
                  expected);
    }
}

// The adapter unplugged: the port's device goes; it is looked for again by
// its name, and once it is back the module gets its last word again.
TEST_F(ModbusBackendsTest, AnAdapterUnpluggedAndPluggedInAgainComesBack)
{
    Line line;
    auto peer = std::make_unique<Peer>(Peer::Serial(line, "1"));
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x0F0F);
    timeout.Set("300");
    Open("rtu:" + line.Com());
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0F0F));
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0024), 0);
    EXPECT_TRUE(WaitFor([&] { return peer->Bits("co", 0) == 0x0024; }));

    peer.reset();
    line.Unplug();
    EXPECT_TRUE(ReadsBecome(0, 0, 8, std::nullopt));
    const std::string name = "qel-modbus: board 0 (unit 1 on " + line.Com() + ")";
    EXPECT_EQ(SaidLines(1).rfind(name + " is down: ", 0), 0u) << Said();

    line.Plug();
    peer = std::make_unique<Peer>(Peer::Serial(line, "1"));
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 0, 0x7007);
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x7007));
    EXPECT_TRUE(WaitFor([&] { return peer->Bits("co", 0) == 0x0024; }))
        << "the last word was not written again";
    QEL_DriverClose();
    const std::string said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_TRUE(said.ends_with(name + " is back\n")) << said;
}

// A port that is not there is named with the ports the machine has, as the
// registry lists them; one that is not a port's name at all fails the open.
TEST_F(ModbusBackendsTest, APortThatDoesNotExistIsNamedWithThePortsThere)
{
    Line line; // mapped, and listed as a driver lists its port
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const std::string value = "\\Device\\diodemo" + line.Com();
    RegSetValueExA(key, value.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(line.Com().c_str()),
                   DWORD(line.Com().size() + 1));
    Open("rtu:COM255");
    EXPECT_EQ(Read(0, 0, 8), std::nullopt);
    const std::string said = SaidLines(1);
    RegDeleteValueA(key, value.c_str());
    RegCloseKey(key);
    const std::string start = "qel-modbus: board 0 (unit 1 on COM255) is down: COM255 does not "
                              "exist (is the adapter plugged in? this machine has ";
    EXPECT_EQ(said.rfind(start, 0), 0u) << said;
    EXPECT_NE(said.find(line.Com(), start.size()), std::string::npos) << said;
    EXPECT_TRUE(said.ends_with(")\n")) << said;
    QEL_DriverClose();

    modules.Set("rtu:COM256");
    std::uint16_t total = 0;
    EXPECT_NE(QEL_DriverInit(&total), 0);
    EXPECT_EQ(SaidLines(2).substr(said.size()),
              "qel-modbus: QEL_MODBUS='rtu:COM256': 'rtu:COM256' names 'COM256', which is no "
              "port's name (COM1 to COM255)\n");
}

// Each way a Modbus TCP reply can fail, over Winsock: the module goes down
// with one line in the Linux build's words, and comes back with one more.
TEST_F(ModbusBackendsTest, AReplyThatDoesNotFitFailsInTheSameWordsAsOnLinux)
{
    const struct
    {
        const char* mode;
        const char* why;
    } modes[] = {
        {"short", "an incomplete reply within 100 ms"},
        {"silent", "no answer within 100 ms"},
        // Every byte within the timeout of the one before, the whole reply not.
        {"trickle", "an incomplete reply within 100 ms"},
        {"drop", "Connection reset by peer"},
        {"tid", "a reply that does not fit the request"},
        {"unit", "a reply from a unit other than 1"},
    };
    Peer peer = Peer::Tcp();
    ASSERT_TRUE(peer.Running());
    timeout.Set("100");
    Open(peer.Entry());
    peer.SetBits("di", 0, 0x1001);
    const std::string name = "qel-modbus: board 0 (" + peer.Entry() + ")";
    std::string expected;
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        ASSERT_TRUE(ReadsBecome(0, 0, 8, 0x1001));
        peer.Reply(m.mode);
        EXPECT_TRUE(ReadsBecome(0, 0, 8, std::nullopt));
        peer.Reply("normal");
        EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x1001));
        expected += name + " is down: " + m.why + "\n" + name + " is back\n";
        EXPECT_EQ(SaidLines(std::size_t(std::count(expected.begin(), expected.end(), '\n'))),
                  expected);
    }
}

// A module that goes away and comes back on its port gets the last word of
// each send address again.
TEST_F(ModbusBackendsTest, AModuleBackAfterAnOutageGetsTheLastWordsAgain)
{
    auto peer = std::make_unique<Peer>(Peer::Tcp());
    ASSERT_TRUE(peer->Running());
    const std::uint16_t port = peer->Port();
    const std::string name = "qel-modbus: board 0 (" + peer->Entry() + ")";
    timeout.Set("500");
    Open(peer->Entry());
    peer->SetBits("di", 16, 0x00FF);
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0013), 0);
    ASSERT_TRUE(ReadsBecome(0, 0, 9, 0x00FF));
    ASSERT_TRUE(WaitFor([&] { return peer->NonZero("co") == "0=1 1=1 4=1"; }));

    peer.reset();
    EXPECT_TRUE(ReadsBecome(0, 0, 9, std::nullopt));
    EXPECT_EQ(SaidLines(1).rfind(name + " is down: ", 0), 0u) << Said();

    peer = std::make_unique<Peer>(Peer::Tcp("1", port));
    ASSERT_TRUE(peer->Running());
    peer->SetBits("di", 16, 0xF00F);
    EXPECT_TRUE(ReadsBecome(0, 0, 9, 0xF00F));
    EXPECT_TRUE(WaitFor([&] { return peer->NonZero("co") == "0=1 1=1 4=1"; }));
    QEL_DriverClose();
    const std::string said = Said();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_TRUE(said.ends_with(name + " is back\n")) << said;
}

// A connect that is refused says so in the words the Linux build uses, as
// soon as the refusal comes: not as a timeout, and never "Unknown error".
TEST_F(ModbusBackendsTest, ARefusedConnectIsSaidInWordsAndCostsNoTimeout)
{
    std::uint16_t port = 0;
    {
        const Peer gone = Peer::Tcp();
        port = gone.Port();
    }
    const std::string entry = "127.0.0.1:" + std::to_string(port) + "/1";
    timeout.Set("10000");
    Open(entry);
    EXPECT_EQ(Read(0, 0, 8), std::nullopt);
    EXPECT_EQ(SaidLines(1), "qel-modbus: board 0 (" + entry + ") is down: Connection refused\n");
}

// QEL_RECORD writes the Linux build's CSV on Windows too: the header, a row
// for the word sent, and one for the reading it changed.
TEST_F(ModbusBackendsTest, TheRecordIsTheSameCsv)
{
    Peer peer = Peer::Tcp();
    ASSERT_TRUE(peer.Running());
    const std::string path = Root() + "\\record.csv";
    const SavedVariable record("QEL_RECORD", path.c_str());
    timeout.Set("500");
    peer.SetBits("di", 0, 0x0021);
    Open(peer.Entry());
    ASSERT_TRUE(ReadsBecome(0, 0, 8, 0x0021));
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0021), 0);
    QEL_DriverClose();
    std::ifstream file(path, std::ios::binary);
    std::vector<std::string> rows;
    for (std::string row; std::getline(file, row);)
        rows.push_back(row);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "time,ms,board,port,address,word,status,readings");
    // The wall clock and the milliseconds differ from run to run; the rest
    // not. Before the reading, a receive may have found none yet: a row too.
    const auto tail = [](const std::string& row) {
        return row.substr(row.find(',', row.find(',') + 1) + 1);
    };
    EXPECT_EQ(tail(rows[rows.size() - 2]).rfind("0,0,8,0x0021,0,", 0), 0u) << rows[rows.size() - 2];
    EXPECT_EQ(tail(rows.back()), "0,0,0,0x0021,0,") << rows.back();
    EXPECT_EQ(rows.back().find('T'), 10u) << rows.back();
}

// A Start menu launch has no environment of the panel's: the settings file
// in %APPDATA%\diodemo is found by itself, before %PROGRAMDATA%'s.
TEST_F(ModbusBackendsTest, TheSettingsFileIsFoundWhereWindowsKeepsSettings)
{
    Peer peer = Peer::Tcp("1,2");
    ASSERT_TRUE(peer.Running());
    peer.SetBits("di", 0, 0x0042, 2);
    const std::string user = Root() + "\\user", machine = Root() + "\\machine";
    for (const std::string& folder : {user, machine}) {
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\diodemo").c_str(), nullptr);
    }
    std::ofstream(machine + "\\diodemo\\qel.conf")
        << "[module]\naddress = " << peer.Entry(1) << "\n";
    appData.Set(user.c_str());
    programData.Set(machine.c_str());
    std::uint16_t total = 0;
    ASSERT_EQ(QEL_DriverInit(&total), 0) << Said();
    EXPECT_EQ(total, 1) << "the machine's file, with none of the user's";
    QEL_DriverClose();

    std::ofstream(user + "\\diodemo\\qel.conf")
        << "timeout_ms = 500\n[module]\naddress = " << peer.Entry(2)
        << "\n[module]\naddress = " << peer.Entry(1) << "\n";
    ASSERT_EQ(QEL_DriverInit(&total), 0) << Said();
    EXPECT_EQ(total, 2) << "the user's file first";
    EXPECT_TRUE(ReadsBecome(0, 0, 8, 0x0042));
    QEL_DriverClose();
    EXPECT_EQ(Said(), "");
}

} // namespace
