// qel run in process over the recording fake driver: what each command line
// and run file calls, prints and exits with. Malformed input calls nothing
// at all, not even the open.
#include "DocumentedCheck.h"
#include "cli/Main.h"
#include "fake/FakeQEL.h"

#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using fake::Call;
using fake::Close;
using fake::Init;
using fake::Receive;
using fake::Send;

// What one in-process run left behind. A test checks it beside fake::Calls(), which holds the
// driver's side of the same run.
struct Ran
{
    // Starts at -1, a status no test here expects, so a value that was never set cannot pass for a
    // result.
    int exit = -1;
    std::string out;
    // One element for each time the error callback is called. Comparing the whole vector therefore
    // checks the number of messages as well as their text.
    std::vector<std::string> errors;
};

// Splits at whitespace only, with no quoting, so a case cannot pass an argument that holds a
// space. An empty line gives no words at all, which is how the "no command" case is made.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// qel with `line`'s words as its arguments and `input` as standard input.
Ran Qel(const std::string& line, const std::string& input = "")
{
    std::istringstream in(input);
    std::ostringstream out;
    Ran ran;
    // The callback receives a string_view, and emplace_back copies it into a string that Ran owns,
    // so the messages can still be read after Main has returned.
    ran.exit = cli::Main(Words(line), in, out,
                         [&](std::string_view error) { ran.errors.emplace_back(error); });
    ran.out = out.str();
    return ran;
}

using Errors = std::vector<std::string>;
using Calls = std::vector<Call>;

// The fake's script, hook and call list are reached through free functions and shared by the whole
// process, so each test resets them before and after itself. Tests that loop over cases also reset
// inside the loop.
class QelOverFake : public ::testing::Test
{
protected:
    void SetUp() override { fake::Reset(); }
    void TearDown() override { fake::Reset(); }
};

// Each line must end with exit 2, exactly one message, an empty standard output and no driver
// call. That holds only if every argument is checked before the driver is opened.
TEST_F(QelOverFake, MalformedInputSaysWhyInOneLineAndCallsNothing)
{
    // The limits are probed one step outside: 65536 for a word, 2 for a port, 7 and 16 for a
    // receive address. The longest hex word does not fit in 64 bits, and must still be reported as
    // out of range, not wrap round to a small value. A leading minus makes -1 an option, while +1
    // reaches the number parser. A value of 0x0100 under mask 0x00FF is refused because masking
    // clears bit 8 of any reading.
    const struct
    {
        const char* line;
        const char* error;
    } cases[] = {
        {"write 0 0 0 0x10000", "WORD 0x10000 is out of range: a word is 16 bits, at most 0xFFFF"},
        {"write 0 0 0 65536", "WORD 65536 is out of range: a word is 16 bits, at most 0xFFFF"},
        {"write 0 0 0 0b10000000000000000",
         "WORD 0b10000000000000000 is out of range: a word is 16 bits, at most 0xFFFF"},
        {"write 0 0 0 0x100000000000000000000",
         "WORD 0x100000000000000000000 is out of range: a word is 16 bits, at most 0xFFFF"},
        {"write 0 0 0 0x", "WORD '0x' is not a number: hex 0x00FF, binary 0b1010 or decimal 255"},
        {"write 0 0 0 0x1G",
         "WORD '0x1G' is not a number: hex 0x00FF, binary 0b1010 or decimal 255"},
        {"write 0 0 0 0b102",
         "WORD '0b102' is not a number: hex 0x00FF, binary 0b1010 or decimal 255"},
        {"write 0 0 0 1.0", "WORD '1.0' is not a number: hex 0x00FF, binary 0b1010 or decimal 255"},
        {"write 0 0 0 +1", "WORD '+1' is not a number: hex 0x00FF, binary 0b1010 or decimal 255"},
        {"write 0 0 0 -1", "unknown option -1"},
        {"write 0 2 0 1", "PORT 2 is out of range: ports are 0 and 1"},
        {"write 0 0 8 1", "SA 8 is out of range: send addresses are 0-7"},
        {"write 65536 0 0 1", "BOARD 65536 is out of range: boards are 0-65535"},
        {"read 0 0 7", "RA 7 is out of range: receive addresses are 8-15"},
        {"read 0 0 16", "RA 16 is out of range: receive addresses are 8-15"},
        {"read 0 0x10 8", "PORT 0x10 is out of range: ports are 0 and 1"},
        {"read 0 0 8 --bogus", "unknown option --bogus"},
        {"read 0 0 8 --mask 1", "--mask is not an option of read"},
        {"write 0 0 0 1 --within 5", "--within is not an option of write"},
        {"watch 0 0 8 --interval", "--interval needs a value"},
        {"watch 0 0 8 --interval 0", "--interval 0 is out of range: 1-3600000 ms"},
        {"watch 0 0 8 --count=0", "--count 0 is out of range: at least 1"},
        {"expect 0 0 8 1 --within 3600001", "--within 3600001 is out of range: 0-3600000 ms"},
        {"expect 0 0 8 1 --mask 0x10000",
         "--mask 0x10000 is out of range: a word is 16 bits, at most 0xFFFF"},
        {"expect 0 0 8 0x0100 --mask 0x00FF",
         "VALUE 0x0100 has bits outside the mask: it could never be met"},
        {"read 0 0", "read takes BOARD PORT RA"},
        {"write 0 0 0 1 2", "write takes BOARD PORT SA WORD"},
        {"boards 1", "boards takes no arguments"},
        {"run", "run takes FILE, or - for standard input"},
        {"frob 0", "unknown command 'frob': boards, write, read, watch, expect or run"},
        {"", "no command: boards, write, read, watch, expect or run (qel --help)"},
        {"--json", "no command: boards, write, read, watch, expect or run (qel --help)"},
    };
    for (const auto& c : cases) {
        // The comparison with fake::Calls() below is for this case alone, so the calls of the case
        // before must be gone first.
        fake::Reset();
        const Ran ran = Qel(c.line);
        EXPECT_EQ(ran.exit, 2) << c.line;
        EXPECT_EQ(ran.errors, Errors{c.error}) << c.line;
        EXPECT_EQ(ran.out, "") << c.line;
        EXPECT_EQ(fake::Calls(), Calls{}) << c.line;
    }
}

// The successful commands: the exact calls in order, the exact output, exit 0 and no message.
TEST_F(QelOverFake, EachCommandMakesItsCallsBetweenOneOpenAndOneClose)
{
    // 0255 must arrive as decimal 255; read as octal it would be 173. The masked expects compare
    // only the bits under the mask: 0xFFF3 & 0x000F is 0x0003, and 0x7FFF & 0x8000 is 0, so both
    // are met although the full words differ. --json is accepted before the command as well as
    // after it.
    const struct
    {
        const char* line;
        // The word the fake's inputs hold during the run; it matters only to the commands that
        // receive.
        std::uint16_t inputs;
        Calls calls;
        // The whole of standard output. A write or a met expect is silent without --json, so the
        // exit status alone carries the result.
        const char* out;
    } cases[] = {
        {"boards", 0, {Init(), Close()}, "1\n"},
        {"boards --json", 0, {Init(), Close()}, "{\"command\":\"boards\",\"boards\":1}\n"},
        {"write 0 1 7 0x00FF", 0, {Init(), Send(0, 1, 7, 0x00FF), Close()}, ""},
        {"write 0 0 0 0b1010", 0, {Init(), Send(0, 0, 0, 0b1010), Close()}, ""},
        {"write 0 0 3 0B1111000011110000", 0, {Init(), Send(0, 0, 3, 0xF0F0), Close()}, ""},
        {"write 0 0 0 0255", 0, {Init(), Send(0, 0, 0, 255), Close()}, ""},
        {"write 0 0 0 0xffff", 0, {Init(), Send(0, 0, 0, 0xFFFF), Close()}, ""},
        {"write 0 1 7 0x00FF --json",
         0,
         {Init(), Send(0, 1, 7, 0x00FF), Close()},
         "{\"command\":\"write\",\"board\":0,\"port\":1,\"sa\":7,\"word\":255}\n"},
        {"read 0 1 15",
         0xA5C3,
         {Init(), Receive(0, 1, 15), Close()},
         "0xA5C3 0b1010010111000011\n"},
        {"--json read 0 0 8",
         0x0001,
         {Init(), Receive(0, 0, 8), Close()},
         "{\"command\":\"read\",\"board\":0,\"port\":0,\"ra\":8,\"word\":1,\"hex\":\"0x0001\","
         "\"bits\":\"0000000000000001\"}\n"},
        {"expect 0 0 8 0x0003 --mask 0x000F", 0xFFF3, {Init(), Receive(0, 0, 8), Close()}, ""},
        {"expect 0 0 8 0 --mask=0x8000", 0x7FFF, {Init(), Receive(0, 0, 8), Close()}, ""},
        {"expect 0 0 9 0x8001 --json",
         0x8001,
         {Init(), Receive(0, 0, 9), Close()},
         "{\"command\":\"expect\",\"board\":0,\"port\":0,\"ra\":9,\"value\":32769,\"mask\":65535,"
         "\"met\":true,\"word\":32769,\"hex\":\"0x8001\",\"bits\":\"1000000000000001\"}\n"},
    };
    for (const auto& c : cases) {
        fake::Reset();
        fake::Driver().inputWord = c.inputs;
        const Ran ran = Qel(c.line);
        EXPECT_EQ(ran.exit, 0) << c.line;
        EXPECT_EQ(ran.errors, Errors{}) << c.line;
        EXPECT_EQ(ran.out, c.out) << c.line;
        EXPECT_EQ(fake::Calls(), c.calls) << c.line;
    }
}

// The exit status tells the kinds of failure apart: 1 for an expect not met, 3 for a driver that
// did not open, 4 for a board that is not there, 5 for a failed call. Close is expected in every
// case, even after an Init that failed.
TEST_F(QelOverFake, AFailureExitsWithItsKindAndNamesTheStatus)
{
    // Two boards are numbered 0 and 1, so board 2 is the first one missing and is refused after
    // Init without a send. Status 3 from the call itself also exits with 4, like a board found
    // missing by the count. Status 300 has no name and is printed as a bare number. A stale expect
    // exits with 5, not 1, because no word was ever there to compare.
    const struct
    {
        // Each case names just the members it changes; the others keep the defaults of
        // fake::Script.
        fake::Script script;
        const char* line;
        int exit;
        Calls calls;
        const char* error;
    } cases[] = {
        {{.initStatus = 2},
         "read 0 0 8",
         3,
         {Init(), Close()},
         "read board 0 port 0 ra 8: the driver did not open: status 2 (kBadSetting)"},
        {{.initStatus = 300},
         "boards",
         3,
         {Init(), Close()},
         "boards: the driver did not open: status 300"},
        {{.boards = 2},
         "write 2 0 0 1",
         4,
         {Init(), Close()},
         "write board 2 port 0 sa 0 word 0x0001: no board 2: the driver found 2 boards"},
        {{.boards = 0},
         "read 0 0 8",
         4,
         {Init(), Close()},
         "read board 0 port 0 ra 8: no board 0: the driver found 0 boards"},
        {{.sendStatus = 7},
         "write 0 0 0 1",
         5,
         {Init(), Send(0, 0, 0, 1), Close()},
         "write board 0 port 0 sa 0 word 0x0001: the call failed: status 7 (kDown)"},
        {{.receiveStatus = 9},
         "read 0 0 8",
         5,
         {Init(), Receive(0, 0, 8), Close()},
         "read board 0 port 0 ra 8: the call failed: status 9 (kRefused)"},
        {{.receiveStatus = 3},
         "read 0 0 8",
         4,
         {Init(), Receive(0, 0, 8), Close()},
         "read board 0 port 0 ra 8: the call failed: status 3 (kNoSuchBoard)"},
        {{.receiveStatus = 7},
         "expect 0 0 8 1",
         5,
         {Init(), Receive(0, 0, 8), Close()},
         "expect board 0 port 0 ra 8: the call failed: status 7 (kDown)"},
        {{.receiveStatus = 11},
         "expect 0 0 8 1 --within 0",
         5,
         {Init(), Receive(0, 0, 8), Close()},
         "expect board 0 port 0 ra 8: no reading within 0 ms: status 11 (kStale)"},
        {{.receiveStatus = 5},
         "watch 0 0 8",
         5,
         {Init(), Receive(0, 0, 8), Close()},
         "watch board 0 port 0 ra 8: the call failed: status 5 (kNoSuchAddress)"},
        {{.inputWord = 2},
         "expect 0 0 8 0x0001 --within 0",
         1,
         {Init(), Receive(0, 0, 8), Close()},
         "expect board 0 port 0 ra 8: saw 0x0002 under mask 0xFFFF, not 0x0001, within 0 ms"},
    };
    for (const auto& c : cases) {
        fake::Reset();
        // Replaces the whole script, so no setting from an earlier case can remain.
        fake::Driver() = c.script;
        const Ran ran = Qel(c.line);
        EXPECT_EQ(ran.exit, c.exit) << c.line;
        EXPECT_EQ(ran.errors, Errors{c.error}) << c.line;
        EXPECT_EQ(fake::Calls(), c.calls) << c.line;
    }
}

// With --json a failure also appears on standard output, as the command's own object with the
// message, the status number and its name added, so a program reading that stream need not parse
// the error text.
TEST_F(QelOverFake, AFailureWithJsonPrintsTheCommandWithItsError)
{
    fake::Driver().sendStatus = 7;
    EXPECT_EQ(Qel("write 0 0 0 1 --json").out,
              "{\"command\":\"write\",\"board\":0,\"port\":0,\"sa\":0,\"word\":1,\"error\":"
              "\"write board 0 port 0 sa 0 word 0x0001: the call failed: status 7 (kDown)\","
              "\"status\":7,\"status_name\":\"kDown\"}\n");
}

// The unmet word goes to standard output even without --json, unlike a met expect, which prints
// nothing. 0x0102 is 258 in the JSON form. Both runs use the same input word, with no reset
// between them.
TEST_F(QelOverFake, AnExpectNotMetPrintsTheLastWordItSaw)
{
    fake::Driver().inputWord = 0x0102;
    EXPECT_EQ(Qel("expect 0 0 8 0x0001 --within 0").out, "0x0102 0b0000000100000010\n");
    EXPECT_EQ(Qel("expect 0 0 8 0x0001 --within 0 --json").out,
              "{\"command\":\"expect\",\"board\":0,\"port\":0,\"ra\":8,\"value\":1,\"mask\":65535,"
              "\"met\":false,\"word\":258,\"hex\":\"0x0102\",\"bits\":\"0000000100000010\"}\n");
}

// Sets the inputs to `words[n]` at the n-th receive (the last one from then on).
void InputsAtEachReceive(std::vector<std::uint16_t> words)
{
    // The first word must be in place before any receive, as the hook only prepares the next one.
    // at(0) throws if the list is empty, before the hook could compute size() - 1 on it.
    fake::Driver().inputWord = words.at(0);
    // The hook outlives this function, so it holds its own copy of the words and its own count.
    // With three words the index goes 1, 2, 2 and so on, held at the last. The receive counts in
    // the tests hold only if the fake takes the word before it runs the hook, so that receive n
    // gives words[n - 1].
    fake::SetOnCall([words, n = std::size_t(0)](const Call& call) mutable {
        if (call.entry == fake::Entry::ReceiveRABoard)
            fake::Driver().inputWord = words[std::min(++n, words.size() - 1)];
    });
}

// The match comes at the third receive, and the expect must stop there: 60000 ms is a limit, not a
// time to wait out.
TEST_F(QelOverFake, AnExpectReadsUntilTheWordComes)
{
    InputsAtEachReceive({0x0000, 0x0000, 0x0010});
    const Ran ran = Qel("expect 0 0 8 0x0010 --within 60000");
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(fake::CallsTo(fake::Entry::ReceiveRABoard).size(), 3u);
}

// Status 11 means no reading yet, so neither command may treat it as a failure at once. Neither
// line gives --within, so this also covers the wait they have by default.
TEST_F(QelOverFake, AReadAndAnExpectWaitForAFirstReading)
{
    for (const char* line : {"read 0 0 8", "expect 0 0 8 0x0004"}) {
        fake::Reset();
        fake::Driver().inputWord = 4;
        fake::Driver().receiveStatus = 11; // kStale: no reading yet
        // The third receive must itself succeed for the count of three to hold. This relies on the
        // fake reading receiveStatus after the hook has run, whereas InputsAtEachReceive relies on
        // the word being taken before it.
        fake::SetOnCall([n = 0](const Call& call) mutable {
            if (call.entry == fake::Entry::ReceiveRABoard && ++n == 3)
                fake::Driver().receiveStatus = 0;
        });
        const Ran ran = Qel(line);
        EXPECT_EQ(ran.exit, 0) << line;
        EXPECT_EQ(ran.errors, Errors{}) << line;
        EXPECT_EQ(fake::CallsTo(fake::Entry::ReceiveRABoard).size(), 3u) << line;
    }
}

// The first reading counts as a change, so lines come at receives 1, 3 and 6. --count counts
// printed lines and not readings, which is why three lines take six receives.
TEST_F(QelOverFake, AWatchPrintsEachChangeWithItsTime)
{
    InputsAtEachReceive({0x0001, 0x0001, 0x0002, 0x0002, 0x0002, 0x8003});
    const Ran ran = Qel("watch 0 1 9 --interval 1 --count 3");
    EXPECT_EQ(ran.exit, 0);
    // The time differs on each run, so only its shape is checked: a date and time with
    // milliseconds and a Z. regex_match must cover the whole output, so an extra line for an
    // unchanged word would fail.
    const std::regex lines(
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z 0x0001 0b0000000000000001\n"
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z 0x0002 0b0000000000000010\n"
        "\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z 0x8003 0b1000000000000011\n");
    EXPECT_TRUE(std::regex_match(ran.out, lines)) << ran.out;
    EXPECT_EQ(fake::CallsTo(fake::Entry::ReceiveRABoard), Calls(6, Receive(0, 1, 9)));
    EXPECT_EQ(fake::Calls().back(), Close());
}

// One reading is enough for --count 1, as the first is always printed. The time is a field of the
// object here, not a prefix to the line.
TEST_F(QelOverFake, AWatchWithJsonGivesTheTimeAsAField)
{
    const Ran ran = Qel("watch 0 0 8 --count 1 --json");
    const std::regex line("\\{\"command\":\"watch\",\"board\":0,\"port\":0,\"ra\":8,"
                          "\"time\":\"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z\","
                          "\"word\":0,\"hex\":\"0x0000\",\"bits\":\"0000000000000000\"\\}\n");
    EXPECT_TRUE(std::regex_match(ran.out, line)) << ran.out;
}

// This watch has no --count, so the signal is what ends it.
TEST_F(QelOverFake, CtrlCEndsAWatchAndStillClosesTheDriver)
{
    fake::SetOnCall([n = 0](const Call& call) mutable {
        // raise returns only after the handler has run, so the signal arrives inside the third
        // receive. That call finishes, no fourth follows, and Close still comes. Without a handler
        // installed by the watch, the default action would end the whole test process.
        if (call.entry == fake::Entry::ReceiveRABoard && ++n == 3)
            std::raise(SIGINT);
    });
    const Ran ran = Qel("watch 0 0 8 --interval 1");
    // The shell's convention for a program ended by a signal: 128 plus its number, 130 for SIGINT.
    EXPECT_EQ(ran.exit, 128 + SIGINT);
    EXPECT_EQ(fake::Calls(),
              (Calls{Init(), Receive(0, 0, 8), Receive(0, 0, 8), Receive(0, 0, 8), Close()}));
}

// The text mixes what the parser must accept: a comment line, an empty line, indentation, a
// comment after a command and a CRLF ending. The boards line adds no call, since Init has already
// given the count.
TEST_F(QelOverFake, ARunFileOpensTheDriverOnceForAllItsLines)
{
    fake::Driver().inputWord = 0x0001;
    const Ran ran = Qel("run -", "# the first output to the first input\n"
                                 "\n"
                                 "write 0 0 0 0x0001\n"
                                 "   expect 0 0 8 0x0001   # looped back\n"
                                 "read 0 1 15\r\n"
                                 "boards\n");
    EXPECT_EQ(ran.exit, 0);
    EXPECT_EQ(ran.errors, Errors{});
    EXPECT_EQ(ran.out, "0x0001 0b0000000000000001\n1\n");
    EXPECT_EQ(fake::Calls(),
              (Calls{Init(), Send(0, 0, 0, 1), Receive(0, 0, 8), Receive(0, 1, 15), Close()}));
}

// The exit status is that of the failing line, and the message names it as stdin:2. The first
// write stays sent, the third line is never carried out, and the driver is still closed.
TEST_F(QelOverFake, ARunFileStopsAtItsFirstFailingLine)
{
    fake::Driver().inputWord = 0x0002;
    const Ran ran = Qel("run -", "write 0 0 0 0x0001\n"
                                 "expect 0 0 8 0x0001 --within 0\n"
                                 "write 0 0 0 0x0000\n");
    EXPECT_EQ(ran.exit, 1);
    EXPECT_EQ(ran.errors,
              Errors{"stdin:2: expect board 0 port 0 ra 8: saw 0x0002 under mask 0xFFFF, not "
                     "0x0001, within 0 ms"});
    EXPECT_EQ(fake::Calls(), (Calls{Init(), Send(0, 0, 0, 1), Receive(0, 0, 8), Close()}));
}

// Runs the documentation's own check against simulated cabinets, each with one wiring fault, and
// then against a good one. Each fault must stop the run at the expected write with the expected
// wrong word.
TEST_F(QelOverFake, TheDocumentedCheckFindsEachFaultOfTheWiring)
{
    // For the swapped pair, output 0x0008 has bit 3 moved up to bit 4, so the inputs show 0x0010.
    // For the shorted pair, either bit raises both, so 0x0040 comes back as 0x00C0.
    const struct
    {
        const char* fault;
        std::function<std::uint16_t(std::uint16_t)> wiring; // the inputs for the outputs
        // Matched as a part of the message, because the line number in front of it depends on how
        // the page is laid out.
        const char* seen;                                   // what the failing expect reports
        std::uint16_t lastWrite;                            // where the run stopped
    } cases[] = {
        {"outputs 3 and 4 swapped",
         [](std::uint16_t out) {
             return std::uint16_t((out & ~0x18) | (out & 0x08) << 1 | (out & 0x10) >> 1);
         },
         ": saw 0x0010 under mask 0xFFFF, not 0x0008, within 1000 ms", 0x0008},
        {"output 9's wire open", [](std::uint16_t out) { return std::uint16_t(out & ~0x0200); },
         ": saw 0x0000 under mask 0xFFFF, not 0x0200, within 1000 ms", 0x0200},
        {"outputs 6 and 7 shorted",
         [](std::uint16_t out) { return std::uint16_t(out & 0xC0 ? out | 0xC0 : out); },
         ": saw 0x00C0 under mask 0xFFFF, not 0x0040, within 1000 ms", 0x0040},
        {"input 15 stuck at 1", [](std::uint16_t out) { return std::uint16_t(out | 0x8000); },
         ": saw 0x8000 under mask 0xFFFF, not 0x0000, within 1000 ms", 0x0000},
    };
    // A page without a block gives an empty text. That cannot produce the mismatches below, so the
    // test fails and does not pass on nothing.
    const std::string check = DocumentedCheck();
    for (const auto& c : cases) {
        fake::Reset();
        // Plays the cable: every send sets the inputs that the next receive will see. It refers to
        // this case's wiring, and is replaced before the next case runs.
        fake::SetOnCall([&](const Call& call) {
            if (call.entry == fake::Entry::SendSABoard)
                fake::Driver().inputWord = c.wiring(call.data);
        });
        const Ran ran = Qel("run -", check);
        EXPECT_EQ(ran.exit, 1) << c.fault;
        // An ASSERT, because errors[0] is read next; the one on sends protects back() in the same
        // way.
        ASSERT_EQ(ran.errors.size(), 1u) << c.fault;
        EXPECT_NE(ran.errors[0].find(c.seen), std::string::npos)
            << c.fault << ": " << ran.errors[0];
        const auto sends = fake::CallsTo(fake::Entry::SendSABoard);
        ASSERT_FALSE(sends.empty()) << c.fault;
        EXPECT_EQ(sends.back(), Send(0, 0, 0, c.lastWrite)) << c.fault;
    }
    fake::Reset();
    fake::SetOnCall([](const Call& call) {
        if (call.entry == fake::Entry::SendSABoard)
            fake::Driver().inputWord = call.data;
    });
    // The inputs now equal the outputs. Without this run, a check that failed on every cabinet
    // would satisfy all the cases above.
    EXPECT_EQ(Qel("run -", check).exit, 0) << "a cabinet wired right";
}

// A run file is checked in two stages. Syntax and ranges are checked for all lines before the
// open, so an error there exits with 2 and no calls. Whether a board exists is known only after
// Init, so that error exits with 4 after Init and Close. In both, the valid first write must not
// be sent.
TEST_F(QelOverFake, ARunFileWithAnyBadLineSendsNothing)
{
    const struct
    {
        const char* text;
        int exit;
        Calls calls;
        const char* error;
    } cases[] = {
        {"write 0 0 0 1\n\nwrite 0 0 0 0x10000\n",
         2,
         {},
         "stdin:3: WORD 0x10000 is out of range: a word is 16 bits, at most 0xFFFF"},
        {"write 0 0 0 1\nrun other\n",
         2,
         {},
         "stdin:2: run is not for a run file: boards, write, read, watch or expect"},
        {"write 0 0 0 1\nread 0 0 8 --help\n",
         2,
         {},
         "stdin:2: --help is not for a run file: boards, write, read, watch or expect"},
        {"write 0 0 0 1\nread 1 0 8\n",
         4,
         {Init(), Close()},
         "stdin:2: read board 1 port 0 ra 8: no board 1: the driver found 1 board"},
    };
    for (const auto& c : cases) {
        fake::Reset();
        const Ran ran = Qel("run -", c.text);
        EXPECT_EQ(ran.exit, c.exit) << c.text;
        EXPECT_EQ(ran.errors, Errors{c.error}) << c.text;
        EXPECT_EQ(fake::Calls(), c.calls) << c.text;
    }
}

// With no command to carry out, the run succeeds without touching the driver, so it would pass
// even where the driver cannot open.
TEST_F(QelOverFake, ARunFileOfCommentsAloneOpensNothing)
{
    EXPECT_EQ(Qel("run -", "# nothing yet\n\n").exit, 0);
    EXPECT_EQ(fake::Calls(), Calls{});
}

TEST_F(QelOverFake, JsonOnTheRunHoldsForEveryLineAndNamesIt)
{
    const Ran ran = Qel("run - --json", "\nboards\nwrite 0 0 0 2\n");
    EXPECT_EQ(ran.out,
              "{\"line\":2,\"command\":\"boards\",\"boards\":1}\n"
              "{\"line\":3,\"command\":\"write\",\"board\":0,\"port\":0,\"sa\":0,\"word\":2}\n");
}

TEST_F(QelOverFake, AFileThatCannotBeReadIsAUsageError)
{
    const Ran ran = Qel("run /nonexistent/check.qel");
    EXPECT_EQ(ran.exit, 2);
    ASSERT_EQ(ran.errors.size(), 1u);
    // rfind with position 0 tests for a prefix. The reason that follows is left out of the
    // comparison and shown only if the test fails.
    EXPECT_EQ(ran.errors[0].rfind("cannot read /nonexistent/check.qel: ", 0), 0u) << ran.errors[0];
    EXPECT_EQ(fake::Calls(), Calls{});
}

TEST_F(QelOverFake, HelpAndVersionCallNothing)
{
    // --help takes precedence over the other arguments: this read lacks its RA and has port 9, yet
    // it exits with 0.
    const Ran help = Qel("read 0 9 --help");
    EXPECT_EQ(help.exit, 0);
    EXPECT_EQ(help.out.rfind("Usage: qel COMMAND", 0), 0u) << help.out;
    const Ran version = Qel("--version");
    EXPECT_EQ(version.exit, 0);
    // The literals are joined at compile time, so DIODEMO_VERSION must be defined as a quoted
    // string.
    EXPECT_EQ(version.out, "qel " DIODEMO_VERSION "\n");
    // Nothing is reset between the two runs, so this covers both.
    EXPECT_EQ(fake::Calls(), Calls{});
}

} // namespace
