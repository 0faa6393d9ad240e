// The qel program on the simulated board set of libqel.so, through run files:
// the simulator holds its words in the process that opened it, and loops
// send address s back to receive address s + 8 of the same board and port.
#include "DocumentedCheck.h"
#include "QelProgram.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// Four uppercase digits, padded with zeros, so that one string serves both as the WORD argument of
// a command and as the text the program is expected to print: 1 gives 0x0001.
std::string Hex(unsigned word)
{
    // Room for "0x", four digits and the ending null takes 7 of the 8 bytes; snprintf cuts a
    // longer text short instead of running past the end.
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

// Bit 15 comes first and there are always 16 digits, so 0x8001 gives 1000000000000001. The 0b
// prefix is left to the caller.
std::string Bits(unsigned word)
{
    std::string bits;
    for (int n = 15; n >= 0; --n)
        bits += (word >> n) & 1 ? '1' : '0';
    return bits;
}

// A word of its own for each board, port and send address.
unsigned WordFor(int board, int port, int sa)
{
    // Each number has a hex digit to itself, so words stay distinct while all three are below 16:
    // board 1, port 1, address 7 gives 0xA117. The leading A keeps even board 0, port 0, address 0
    // apart from the 0 of an address never written.
    return 0xA000u | unsigned(board) << 8 | unsigned(port) << 4 | unsigned(sa);
}

// One pass builds the run file and the output it must give, so the two stay in step. Only the
// reads add to the expected output: a write, and an expect that is met, print nothing without
// --json.
TEST(QelOnSimulator, EachSendAddressLoopsBackToItsReceiveAddress)
{
    std::string file;
    std::string reads;
    for (int board = 0; board < 2; ++board)
        for (int port = 0; port < 2; ++port)
            for (int sa = 0; sa < 8; ++sa) {
                const std::string at = std::to_string(board) + " " + std::to_string(port) + " ";
                const std::string word = Hex(WordFor(board, port, sa));
                file += "write " + at + std::to_string(sa) + " " + word + "\n";
                file += "expect " + at + std::to_string(sa + 8) + " " + word + " --within 0\n";
                file += "read " + at + std::to_string(sa + 8) + "\n";
                reads += word + " 0b" + Bits(WordFor(board, port, sa)) + "\n";
            }
    // Every address again, now that all are written: no write reached another.
    for (int board = 0; board < 2; ++board)
        for (int port = 0; port < 2; ++port)
            for (int ra = 8; ra < 16; ++ra)
                file += "expect " + std::to_string(board) + " " + std::to_string(port) + " " +
                        std::to_string(ra) + " " + Hex(WordFor(board, port, ra - 8)) +
                        " --within 0\n";
    TempDir dir;
    // The board count must cover the loops above, which name boards 0 and 1.
    const QelRun run = RunQel({"run", QString::fromStdString(dir.Write("loopback.qel", file))},
                              {{"QEL_SIM_BOARDS", "2"}});
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_EQ(run.out, reads);
    EXPECT_EQ(run.err, "");
}

TEST(QelOnSimulator, StandardInputRunsAsAFileDoes)
{
    // The three literals join into one input of three lines. Send address 3 comes back at 11, and
    // 0x8001 under mask 0x8000 is 0x8000, so the expect is met although the whole word differs
    // from its value.
    const QelRun run = RunQel({"run", "-", "--json"}, {},
                              "write 0 1 3 0b1000000000000001\n"
                              "expect 0 1 11 0x8000 --mask 0x8000 --within 0\n"
                              "watch 0 1 11 --count 1\n");
    EXPECT_EQ(run.exit, 0) << run;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    // With --json a write reports a line too, and numbers are decimal: 0b1000000000000001 is
    // 32769.
    EXPECT_EQ(line, R"({"line":1,"command":"write","board":0,"port":1,"sa":3,"word":32769})");
    std::getline(lines, line);
    // The word is reported whole, not masked: 32769 beside a value and mask of 32768.
    EXPECT_EQ(line, R"({"line":2,"command":"expect","board":0,"port":1,"ra":11,"value":32768,)"
                    R"("mask":32768,"met":true,"word":32769,"hex":"0x8001",)"
                    R"("bits":"1000000000000001"})");
    std::getline(lines, line);
    // Only the word's part of the watch line is checked; its other fields are left open.
    EXPECT_NE(line.find(R"("word":32769,"hex":"0x8001")"), std::string::npos) << line;
}

// Each RunQel is a process of its own. The write must succeed first, or the zero read afterwards
// would prove nothing.
TEST(QelOnSimulator, AWriteInOneProcessIsGoneInTheNext)
{
    ASSERT_EQ(RunQel({"write", "0", "0", "0", "0x00FF"}).exit, 0);
    const QelRun run = RunQel({"expect", "0", "0", "8", "0x00FF", "--within", "0"});
    EXPECT_EQ(run.exit, 1) << run;
    EXPECT_EQ(run.out, "0x0000 0b0000000000000000\n");
}

TEST(QelOnSimulator, TheFirstFailedExpectEndsTheRunWithItsLine)
{
    const QelRun run = RunQel({"run", "-"}, {},
                              "write 0 0 0 0x0001\n"
                              "# the wrong input on purpose\n"
                              "expect 0 0 9 0x0001 --within 20\n"
                              "write 0 0 0 0x0002\n");
    EXPECT_EQ(run.exit, 1) << run;
    // Without --mask the whole word is compared, hence 0xFFFF in the message.
    EXPECT_EQ(run.err, "qel-cli: stdin:3: expect board 0 port 0 ra 9: saw 0x0000 under mask "
                       "0xFFFF, not 0x0001, within 20 ms\n");
}

TEST(QelOnSimulator, ExitStatusesAndTheirLines)
{
    TempDir dir;
    const std::string settings = dir.Write("qel.conf", "sim_boards = 5\n");
    // The rows fill these fields by position, so a new field needs a value in the same place in
    // each row.
    const struct
    {
        QStringList arguments;
        Variables variables;
        int exit;
        const char* out;
        const char* err;
    } cases[] = {
        {{"boards"}, {{"QEL_SIM_BOARDS", "3"}}, 0, "3\n", ""},
        {{"boards"}, {{"QEL_CONFIG", settings}}, 0, "5\n", ""},
        {{"boards"},
         {{"QEL_SIM_INIT_STATUS", "1"}},
         3,
         "",
         "qel-cli: boards: the driver did not open: status 1 (kNotOpen)\n"},
        {{"read", "3", "0", "8"},
         {{"QEL_SIM_BOARDS", "3"}},
         4,
         "",
         "qel-cli: read board 3 port 0 ra 8: no board 3: the driver found 3 boards\n"},
        {{"write", "0", "0", "0", "0x1FFFF"},
         {},
         2,
         "",
         "qel-cli: WORD 0x1FFFF is out of range: a word is 16 bits, at most 0xFFFF\n"},
        {{"read", "0", "0", "8", "--within", "5"},
         {},
         2,
         "",
         "qel-cli: --within is not an option of read\n"},
    };
    for (const auto& c : cases) {
        const QelRun run = RunQel(c.arguments, c.variables);
        EXPECT_EQ(run.exit, c.exit) << run;
        EXPECT_EQ(run.out, c.out) << run;
        EXPECT_EQ(run.err, c.err) << run;
    }
}

TEST(QelOnSimulator, TheLibrarysLineAndQelsGoTogether)
{
    const QelRun run = RunQel({"boards"}, {{"QEL_SIM_BOARDS", "many"}});
    EXPECT_EQ(run.exit, 3) << run;
    EXPECT_NE(run.err.find("qel-sim: "), std::string::npos) << run;
    // The leading newline requires the program's message to start a line of its own after earlier
    // output, here the library's.
    EXPECT_NE(run.err.find("\nqel-cli: boards: the driver did not open: status 2 (kBadSetting)\n"),
              std::string::npos)
        << run;
}

TEST(QelOnSimulator, VersionIsTheProjectsAndHelpListsTheCommands)
{
    const QelRun version = RunQel({"--version"});
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, "qel " DIODEMO_VERSION "\n");
    const QelRun help = RunQel({"--help"});
    EXPECT_EQ(help.exit, 0);
    for (const char* command : {"boards", "write", "read", "watch", "expect", "run"})
        EXPECT_NE(help.out.find("\n  qel " + std::string(command) + " "), std::string::npos)
            << command;
}

TEST(QelOnSimulator, TheDocumentedEndOfLineCheckPassesOnALoopbackRig)
{
    const std::string check = DocumentedCheck();
    // Guards against a vacuous pass: a text without this expect would otherwise run and exit 0
    // having checked too little.
    EXPECT_NE(check.find("expect 0 0 8 0x8000"), std::string::npos) << check;
    const QelRun run = RunQel({"run", "-"}, {}, check);
    EXPECT_EQ(run.exit, 0) << run;
    EXPECT_EQ(run.err, "");
}

} // namespace
