// The record of the wire (QEL_RECORD): which calls make rows, what the
// columns hold, that nothing older than a second is lost when the program is
// killed, and that a record that cannot be written costs one line and
// nothing else.
#include "driver/QEL.h"
#include "driver/Status.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

const std::string kHeader = "time,ms,board,port,address,word,status,readings";

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The row less its two clock columns, which are checked for their form: the
// wall time in ISO 8601 with milliseconds and offset, and the milliseconds
// since the open, never going back.
std::vector<std::string> Columns(const std::vector<std::string>& rows)
{
    static const std::regex row(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d,(\d+),(.*))");
    std::vector<std::string> rest;
    long last = 0;
    for (const std::string& text : rows) {
        std::smatch match;
        if (!std::regex_match(text, match, row)) {
            ADD_FAILURE() << "not a row: " << text;
            continue;
        }
        const long ms = std::stol(match[1].str());
        EXPECT_GE(ms, last) << text;
        last = ms;
        rest.push_back(match[2].str());
    }
    return rest;
}

class RecordTest : public ::testing::Test
{
protected:
    std::string Path() const { return (dir.Path() / "wire.csv").string(); }

    TempDir dir;
    SavedVariable modules{"QEL_MODBUS", nullptr};
    SavedVariable boards{"QEL_SIM_BOARDS", "2"};
    SavedVariable config{"QEL_CONFIG", "/dev/null"};
    SavedVariable record{"QEL_RECORD"};
};

TEST_F(RecordTest, ARowPerWordSentAndPerChangeOfAnInputWithItsReadings)
{
    record.Set(Path().c_str());
    std::uint16_t count = 0, word = 0;
    ASSERT_EQ(QEL_DriverInit(&count), qel::kOk);
    const struct
    {
        bool send;
        std::uint16_t board, port, address, data;
        std::uint16_t status;
    } calls[] = {
        {true, 0, 0, 0, 0x0021, qel::kOk},
        {false, 0, 0, 8, 0, qel::kOk}, // first read: a row
        {false, 0, 0, 8, 0, qel::kOk}, // unchanged: none
        {false, 0, 0, 8, 0, qel::kOk},
        {true, 1, 1, 7, 0xBEEF, qel::kOk},
        {false, 0, 0, 8, 0, qel::kOk},
        {true, 0, 0, 0, 0x0000, qel::kOk},
        {false, 0, 0, 8, 0, qel::kOk}, // changed: a row, four readings since the last
        {false, 0, 0, 9, 0, qel::kOk}, // another address: its own row
        {false, 1, 1, 15, 0, qel::kOk},
        {true, 2, 0, 0, 0x1111, qel::kNoSuchBoard}, // refused calls reach no board: none
        {true, 0, 2, 0, 0x1111, qel::kNoSuchPort},
        {true, 0, 0, 8, 0x1111, qel::kNoSuchAddress},
        {false, 0, 0, 7, 0, qel::kNoSuchAddress},
        {false, 0, 0, 8, 0, qel::kOk}, // unchanged
    };
    for (const auto& c : calls) {
        const std::uint16_t status = c.send ? QEL_SendSABoard(c.board, c.port, c.address, c.data)
                                            : QEL_ReceiveRABoard(c.board, c.port, c.address, &word);
        EXPECT_EQ(status, c.status);
    }
    EXPECT_EQ(QEL_ReceiveRABoard(0, 0, 8, nullptr), qel::kNoWord);
    QEL_DriverClose();

    std::vector<std::string> lines = Lines(Path());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), kHeader);
    lines.erase(lines.begin());
    const std::vector<std::string> expected = {
        "0,0,0,0x0021,0,",  "0,0,8,0x0021,0,1", "1,1,7,0xBEEF,0,",   "0,0,0,0x0000,0,",
        "0,0,8,0x0000,0,4", "0,0,9,0x0000,0,1", "1,1,15,0xBEEF,0,1",
    };
    EXPECT_EQ(Columns(lines), expected);

    // Opened again, the record goes on below the same header.
    ASSERT_EQ(QEL_DriverInit(&count), qel::kOk);
    EXPECT_EQ(QEL_SendSABoard(0, 0, 3, 0x00F0), qel::kOk);
    QEL_DriverClose();
    lines = Lines(Path());
    ASSERT_EQ(lines.size(), 1 + expected.size() + 1);
    EXPECT_EQ(Columns({lines.back()}), std::vector<std::string>{"0,0,3,0x00F0,0,"});
}

TEST_F(RecordTest, TheColumnsAreBoardThenPortThenAddress)
{
    record.Set(Path().c_str());
    std::uint16_t count = 0, word = 0;
    ASSERT_EQ(QEL_DriverInit(&count), qel::kOk);
    // Board and port differ in every call, so that swapping them shows.
    EXPECT_EQ(QEL_SendSABoard(1, 0, 3, 0x0013), qel::kOk);
    EXPECT_EQ(QEL_SendSABoard(0, 1, 5, 0x0105), qel::kOk);
    EXPECT_EQ(QEL_ReceiveRABoard(1, 0, 11, &word), qel::kOk);
    EXPECT_EQ(QEL_ReceiveRABoard(0, 1, 13, &word), qel::kOk);
    QEL_DriverClose();
    std::vector<std::string> lines = Lines(Path());
    ASSERT_FALSE(lines.empty());
    lines.erase(lines.begin());
    EXPECT_EQ(Columns(lines), (std::vector<std::string>{"1,0,3,0x0013,0,", "0,1,5,0x0105,0,",
                                                        "1,0,11,0x0013,0,1", "0,1,13,0x0105,0,1"}));
}

// The wall time is local time with its offset from UTC, "-" west of it: the
// moment it names is the moment of the call, whatever the zone.
TEST_F(RecordTest, TheTimeIsLocalWithTheZonesOffsetAndSign)
{
    const struct
    {
        const char* tz; // POSIX rules, so that no zone database is needed
        const char* offset;
        long seconds; // east of UTC
    } cases[] = {
        {"UTC0", "+00:00", 0},
        {"WST5", "-05:00", -5 * 3600},
        {"NST3:30", "-03:30", -(3 * 3600 + 1800)},
        {"IST-5:30", "+05:30", 5 * 3600 + 1800},
        {"EST-10", "+10:00", 10 * 3600},
    };
    SavedVariable zone("TZ");
    record.Set(Path().c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tz);
        zone.Set(c.tz);
        ::tzset();
        std::filesystem::remove(Path());
        std::uint16_t count = 0;
        ASSERT_EQ(QEL_DriverInit(&count), qel::kOk);
        const std::time_t before = std::time(nullptr);
        EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0001), qel::kOk);
        const std::time_t after = std::time(nullptr);
        QEL_DriverClose();
        const std::vector<std::string> lines = Lines(Path());
        ASSERT_EQ(lines.size(), 2u);
        static const std::regex time(
            R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)\.\d{3}([+-]\d\d:\d\d),.*)");
        std::smatch match;
        ASSERT_TRUE(std::regex_match(lines[1], match, time)) << lines[1];
        EXPECT_EQ(match[7].str(), c.offset);
        std::tm local{};
        local.tm_year = std::stoi(match[1].str()) - 1900;
        local.tm_mon = std::stoi(match[2].str()) - 1;
        local.tm_mday = std::stoi(match[3].str());
        local.tm_hour = std::stoi(match[4].str());
        local.tm_min = std::stoi(match[5].str());
        local.tm_sec = std::stoi(match[6].str());
        const std::time_t moment = ::timegm(&local) - c.seconds;
        EXPECT_GE(moment, before);
        EXPECT_LE(moment, after);
    }
    zone.Set(nullptr);
    ::tzset();
}

TEST_F(RecordTest, AFailedReadHasNoWordAndEachChangeOfStatusARow)
{
    // Nothing listens on port 1 of loopback: the module fails, then is down.
    modules.Set("127.0.0.1:1");
    record.Set(Path().c_str());
    std::uint16_t count = 0, word = 0xAAAA;
    StderrCapture capture; // the module's down line
    ASSERT_EQ(QEL_DriverInit(&count), qel::kOk);
    std::vector<std::uint16_t> statuses;
    for (int n = 0; n < 5; ++n)
        statuses.push_back(QEL_ReceiveRABoard(0, 0, 8, &word));
    QEL_DriverClose();
    capture.Text();

    std::vector<std::string> lines = Lines(Path());
    ASSERT_GE(lines.size(), 2u);
    lines.erase(lines.begin());
    // A row at the first read and at each change of status, with the count
    // of reads since the row before: 1, then the length of each run before it.
    std::vector<std::string> expected;
    std::size_t lastRow = 0;
    for (std::size_t n = 0; n < statuses.size(); ++n) {
        EXPECT_NE(statuses[n], qel::kOk);
        if (n != 0 && statuses[n] == statuses[n - 1])
            continue;
        expected.push_back("0,0,8,," + std::to_string(statuses[n]) + "," +
                           std::to_string(n == 0 ? 1 : n - lastRow));
        lastRow = n;
    }
    EXPECT_EQ(word, 0xAAAA);
    EXPECT_EQ(Columns(lines), expected);
}

TEST_F(RecordTest, EveryRowOlderThanASecondIsInTheFileWhenTheProgramIsKilled)
{
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::setenv("QEL_RECORD", Path().c_str(), 1);
        ::execl(DIODEMO_RECORD_WRITER, DIODEMO_RECORD_WRITER, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(out[1]);
    using Clock = std::chrono::steady_clock;
    std::vector<std::pair<Clock::time_point, std::string>> sent;
    const auto until = Clock::now() + std::chrono::milliseconds(2500);
    std::string pending;
    while (Clock::now() < until) {
        pollfd ready{out[0], POLLIN, 0};
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, std::size_t(n));
        for (std::size_t end; (end = pending.find('\n')) != pending.npos;) {
            sent.emplace_back(Clock::now(), pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    const auto killed = Clock::now();
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(out[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended by itself: " << status;

    std::string file;
    for (const std::string& line : Lines(Path()))
        file += line + "\n";
    int older = 0;
    for (const auto& [at, word] : sent) {
        if (killed - at < std::chrono::seconds(1))
            continue;
        ++older;
        char hex[8];
        std::snprintf(hex, sizeof hex, "0x%04X", unsigned(std::stoul(word)));
        EXPECT_NE(file.find(",0,0,0," + std::string(hex) + ",0,\n"), std::string::npos)
            << "word " << word << ", sent "
            << std::chrono::duration_cast<std::chrono::milliseconds>(killed - at).count()
            << " ms before the kill, is not in the record";
    }
    EXPECT_GE(older, 10) << "too few words sent to tell";
}

TEST_F(RecordTest, ARecordThatCannotBeWrittenCostsOneLineAndTheDriverGoesOn)
{
    const std::string missing = (dir.Path() / "no/such/folder/wire.csv").string();
    const struct
    {
        std::string path;
        std::string line;
    } cases[] = {
        {missing, "qel-sim: record '" + missing +
                      "' cannot be opened: No such file or directory; nothing is recorded\n"},
        {"/dev/full", "qel-sim: record '/dev/full' cannot be written: No space left on device; "
                      "recording stops\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        record.Set(c.path.c_str());
        StderrCapture capture;
        std::uint16_t count = 0, word = 0;
        ASSERT_EQ(QEL_DriverInit(&count), qel::kOk);
        for (std::uint16_t n = 0; n < 50; ++n) {
            EXPECT_EQ(QEL_SendSABoard(0, 0, 0, n), qel::kOk);
            EXPECT_EQ(QEL_ReceiveRABoard(0, 0, 8, &word), qel::kOk);
            EXPECT_EQ(word, n);
            if (n == 25) // past the writer's first attempt
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        QEL_DriverClose();
        EXPECT_EQ(capture.Text(), c.line);
    }
}

} // namespace
