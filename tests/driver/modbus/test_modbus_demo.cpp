// The loopback module to try diodemo with (tools/modbus-demo): started as a
// user starts it, on a free TCP port or on a serial pseudo-terminal, it
// prints the entry to use; libqel.so, pointed at it by a
// settings file, sees each word it sends come back as the inputs, from either table; Ctrl+C
// (SIGINT) stops it.
#include "driver/QEL.h"
#include "support/SavedVariable.h"
#include "support/TempDir.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class Demo
{
public:
    /// Starts the demo with `mode` ("--port 0", or "--rtu").
    explicit Demo(const char* mode)
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(out[1], 1);
            ::close(out[0]);
            const std::string option = mode;
            const std::string flag = option.substr(0, option.find(' '));
            const std::string value =
                option.find(' ') == option.npos ? "" : option.substr(option.find(' ') + 1);
            if (value.empty())
                ::execl(DIODEMO_PYTHON, DIODEMO_PYTHON, "-I", DIODEMO_MODBUS_DEMO, flag.c_str(),
                        static_cast<char*>(nullptr));
            else
                ::execl(DIODEMO_PYTHON, DIODEMO_PYTHON, "-I", DIODEMO_MODBUS_DEMO, flag.c_str(),
                        value.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        out_ = out[0];
    }
    ~Demo()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0)
            ::close(out_);
    }
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    /// Everything printed until `pattern` matches, or the time runs out.
    std::string ReadUntil(const std::regex& pattern, std::chrono::seconds limit)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!std::regex_search(text_, pattern) && std::chrono::steady_clock::now() < until) {
            pollfd ready{out_, POLLIN, 0};
            if (::poll(&ready, 1, 100) <= 0)
                continue;
            char buffer[512];
            const ssize_t n = ::read(out_, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text_.append(buffer, std::size_t(n));
        }
        return text_;
    }

    /// Sends SIGINT, as Ctrl+C does, and returns the exit status.
    int Interrupt()
    {
        ::kill(pid_, SIGINT);
        int status = -1;
        for (int n = 0; n < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++n)
            ::usleep(50000);
        if (!WIFEXITED(status))
            return -1;
        pid_ = -1;
        return WEXITSTATUS(status);
    }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    std::string text_;
};

// The inputs read back `word`: the first reading may still be on its way
// from the module's link, so the read is tried again for a while.
std::uint16_t ReadBack(std::uint16_t port, std::uint16_t ra, std::uint16_t word)
{
    std::uint16_t read = 0xAAAA, status = 0xFFFF;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        status = QEL_ReceiveRABoard(0, port, ra, &read);
        if (status == 0 && read == word)
            break;
        ::usleep(20000);
    }
    EXPECT_EQ(status, 0);
    return read;
}

TEST(ModbusDemoTest, AWordSentComesBackAsTheInputsUntilCtrlC)
{
    const struct
    {
        const char* mode;
        const char* entry; // in what the demo prints
    } modes[] = {
        {"--port 0", "QEL_MODBUS=(127\\.0\\.0\\.1:[0-9]+/1) "},
        {"--rtu", "QEL_MODBUS=(rtu:unit=1:9600:8N1:/dev/\\S+) "},
    };
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        Demo demo(m.mode);
        const std::regex line(m.entry);
        std::smatch match;
        const std::string said = demo.ReadUntil(line, std::chrono::seconds(20));
        ASSERT_TRUE(std::regex_search(said, match, line)) << said;
        const std::string entry = match[1].str();

        const TempDir dir;
        SavedVariable modules("QEL_MODBUS", nullptr);
        SavedVariable timeout("QEL_MODBUS_TIMEOUT_MS", "2000"); // a busy machine's python
        SavedVariable config("QEL_CONFIG");
        const struct
        {
            const char* table;
            std::uint16_t port, sa, ra, word;
        } cases[] = {
            {"bits", 0, 0, 8, 0x8421},       {"bits", 1, 3, 11, 0x0001},
            {"bits", 0, 0, 8, 0x0000},       {"registers", 0, 0, 8, 0xFFFF},
            {"registers", 1, 7, 15, 0x1234},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.word));
            config.Set(dir.Write("qel.conf", std::string("table = ") + c.table +
                                                 "\n[module]\naddress = " + entry + "\n")
                           .c_str());
            std::uint16_t boards = 0;
            ASSERT_EQ(QEL_DriverInit(&boards), 0);
            EXPECT_EQ(boards, 1);
            EXPECT_EQ(QEL_SendSABoard(0, c.port, c.sa, c.word), 0);
            EXPECT_EQ(ReadBack(c.port, c.ra, c.word), c.word);
            QEL_DriverClose();
        }
        EXPECT_EQ(demo.Interrupt(), 0);
        EXPECT_NE(demo.ReadUntil(std::regex("Stopped"), std::chrono::seconds(1)).find("Stopped."),
                  std::string::npos);
    }
}

// Stopped with Ctrl+C while a panel was connected, the demo can be started
// again on its port at once: the connections it closed, waiting out their
// time on that port, do not keep it from listening there.
TEST(ModbusDemoTest, ItServesItsPortAgainAtOnceAfterCtrlC)
{
    const std::regex line("QEL_MODBUS=127\\.0\\.0\\.1:([0-9]+)/1 ");
    std::smatch match;
    auto demo = std::make_unique<Demo>("--port 0");
    std::string said = demo->ReadUntil(line, std::chrono::seconds(20));
    ASSERT_TRUE(std::regex_search(said, match, line)) << said;
    const std::string port = match[1].str();

    const TempDir dir;
    SavedVariable modules("QEL_MODBUS", nullptr);
    SavedVariable timeout("QEL_MODBUS_TIMEOUT_MS", "2000");
    SavedVariable config(
        "QEL_CONFIG",
        dir.Write("qel.conf", "[module]\naddress = 127.0.0.1:" + port + "/1\n").c_str());
    std::uint16_t boards = 0;
    ASSERT_EQ(QEL_DriverInit(&boards), 0);
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0101), 0);
    EXPECT_EQ(ReadBack(0, 8, 0x0101), 0x0101); // connected
    EXPECT_EQ(demo->Interrupt(), 0);

    demo = std::make_unique<Demo>(("--port " + port).c_str());
    said = demo->ReadUntil(line, std::chrono::seconds(20));
    EXPECT_TRUE(std::regex_search(said, match, line) && match[1].str() == port) << said;
    QEL_DriverClose();
}

} // namespace
