// A board that cannot have its lines: one held by another program, a chip
// that is not there or goes away, a chip the user may not open. The open
// succeeds, the board's calls fail with kDown, each outage is one line, and
// the lines are tried again at most once a second until they are had.
// On chip.py's one 32-line chip (tests/driver/gpio/chip.py).
#include "driver/QEL.h"
#include "driver/Status.h"
#include "driver/gpio/GpioChips.h"
#include "support/StderrCapture.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kBoard =
    "[gpio]\n"
    "chip = diodemo-loopback\n"
    "port0.send0 = 0-15\n"
    "port0.receive8 = DI0 DI1 DI2 DI3 DI4 DI5 DI6 DI7 DI8 DI9 DI10 DI11 DI12 DI13 DI14 DI15\n";

std::string Lines(const char* chip)
{
    return std::string("[gpio]\nchip = ") + chip + "\nport0.send0 = 0-15\nport0.receive8 = " +
           "16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31\n";
}

// How gpioset holds a line until it is stopped: libgpiod 1.6's tools want
// --mode=signal, 2.x's hold by themselves and take the chip with -c.
std::vector<std::string> HoldLine(const std::string& chip, const std::string& line)
{
    std::string version;
    if (std::FILE* out = ::popen("gpioset --version 2>&1", "r")) {
        char text[256];
        while (std::fgets(text, sizeof text, out) != nullptr)
            version += text;
        ::pclose(out);
    }
    if (version.find(" v1.") != std::string::npos)
        return {"--mode=signal", chip, line};
    return {"-c", chip, line};
}

// Another program holding lines: gpioset, run in the same testbed.
class OtherProgram
{
public:
    explicit OtherProgram(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), "gpioset");
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        if (::posix_spawnp(&pid_, "gpioset", nullptr, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
    }
    ~OtherProgram() { Stop(); }
    bool Running() const { return pid_ > 0; }
    void Stop()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// Calls the send until it gives `status`, for at most `bound`.
bool SendUntil(std::uint16_t status, std::chrono::seconds bound = 10s)
{
    const auto end = Clock::now() + bound;
    while (Clock::now() < end) {
        if (QEL_SendSABoard(0, 0, 0, 0x0001) == status)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// Calls the receive until it gives `status`, for at most `bound`.
bool ReceiveUntil(std::uint16_t status, std::uint16_t& word, std::chrono::seconds bound = 10s)
{
    const auto end = Clock::now() + bound;
    while (Clock::now() < end) {
        if (QEL_ReceiveRABoard(0, 0, 8, &word) == status)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

bool WaitFor(const std::string& command, const std::string& answer)
{
    const auto end = Clock::now() + 10s;
    while (Clock::now() < end) {
        if (GpioChips::Command(command) == answer)
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

class GpioFailures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GpioChips::Present()) << "run by tests/driver/gpio/chip.py";
    }
    void TearDown() override { QEL_DriverClose(); }

    std::uint16_t Open(const std::string& text)
    {
        settings.Write(text);
        std::uint16_t total = 0;
        const std::uint16_t status = QEL_DriverInit(&total);
        EXPECT_EQ(total, status == 0 ? 1 : total);
        return status;
    }

    GpioSettings settings;
};

TEST_F(GpioFailures, ALineAnotherProgramHoldsIsOneLineAndTheBoardWaitsForIt)
{
    OtherProgram gpioset(HoldLine("diodemo-loopback", "3=1"));
    ASSERT_TRUE(gpioset.Running());
    ASSERT_TRUE(WaitFor("consumer 0 3", "ok gpioset"));

    StderrCapture log;
    ASSERT_EQ(Open(kBoard), 0);
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0xFFFF), qel::kDown);
    std::uint16_t word = 0xBEEF;
    EXPECT_EQ(QEL_ReceiveRABoard(0, 0, 8, &word), qel::kDown);
    EXPECT_EQ(word, 0xBEEF);
    // Calls as fast as they come try the lines again once a second at most.
    if (GpioChips::Models("counts")) {
        const int before = GpioChips::Count("requests", 0);
        const auto start = Clock::now();
        for (int n = 0; n < 2000; ++n)
            EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0xFFFF), qel::kDown);
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
        EXPECT_LE(GpioChips::Count("requests", 0) - before, seconds.count() + 1);
    }

    gpioset.Stop();
    ASSERT_TRUE(SendUntil(qel::kOk));
    GpioChips::Plug();
    ASSERT_EQ(QEL_ReceiveRABoard(0, 0, 8, &word), 0);
    EXPECT_EQ(word, 0x0001);
    EXPECT_EQ(log.Text(), "qel-gpio: board 0 is down: line 3 'DO3' of " + GpioChips::Name(0) +
                              " [diodemo-loopback] is held by 'gpioset'; trying again once a "
                              "second\nqel-gpio: board 0 is back\n");
}

TEST_F(GpioFailures, AChipThatGoesAwayIsOneLineAndIsFoundAgainByItsLabelWithItsWords)
{
    StderrCapture log;
    ASSERT_EQ(Open(kBoard), 0);
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x00FF), 0);
    const std::string name = GpioChips::Name(0); // the kernel may number it anew
    ASSERT_EQ(GpioChips::Command("vanish 0"), "ok");
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0F0F), qel::kDown);
    std::uint16_t word = 0xBEEF;
    EXPECT_EQ(QEL_ReceiveRABoard(0, 0, 8, &word), qel::kDown);
    EXPECT_EQ(word, 0xBEEF);
    // Gone for more than a second: looked for again, still one line.
    const auto gone = Clock::now();
    while (Clock::now() - gone < 1500ms)
        EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 0x0F0F), qel::kDown);

    ASSERT_EQ(GpioChips::Command("restore 0"), "ok");
    // Back, with the word last sent again on its lines.
    ASSERT_TRUE(ReceiveUntil(qel::kOk, word));
    GpioChips::Plug();
    ASSERT_EQ(QEL_ReceiveRABoard(0, 0, 8, &word), 0);
    EXPECT_EQ(word, 0x00FF);
    EXPECT_EQ(log.Text(), "qel-gpio: board 0 is down: " + name +
                              " [diodemo-loopback] is gone (a card taken out, or its driver "
                              "stopped); trying again once a second\nqel-gpio: board 0 is back\n");
}

TEST_F(GpioFailures, WhatABoardNamesThatIsNotThereFailsItsCallsNotTheOpen)
{
    struct Case
    {
        std::string settings;
        std::string line;
    };
    const std::string chip = GpioChips::Name(0);
    std::vector<Case> cases = {
        {Lines("no-such-card"), "there is no GPIO chip named or labelled 'no-such-card' "
                                "(gpiodetect lists the chips there are)"},
        {Lines("/dev/gpiochip77"),
         "/dev/gpiochip77 does not exist (gpiodetect lists the chips there are)"},
        {"[gpio]\nchip = " + chip + "\nport0.send0 = DO0 DO99\n",
         chip + " [diodemo-loopback]: no line is called 'DO99'"},
        {"[gpio]\nchip = " + chip + "\nport0.send0 = 31-32\n",
         chip + " [diodemo-loopback] has 32 lines, so no line 32"},
    };
    if (GpioChips::Models("input-only"))
        cases.push_back(
            {"[gpio]\nchip = /dev/" + chip + "\nport0.send0 = 15-16\n",
             chip + " [diodemo-loopback] refused lines as outputs: Input/output error"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        StderrCapture log;
        ASSERT_EQ(Open(c.settings), 0);
        EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 1), qel::kDown);
        EXPECT_EQ(QEL_SendSABoard(0, 0, 1, 1), qel::kNoSuchAddress);
        QEL_DriverClose();
        EXPECT_EQ(log.Text(),
                  "qel-gpio: board 0 is down: " + c.line + "; trying again once a second\n");
    }
}

TEST_F(GpioFailures, OnlyAMalformedSectionFailsTheOpen)
{
    StderrCapture log;
    EXPECT_EQ(Open(kBoard + std::string("bias = up\n")), qel::kBadSetting);
    EXPECT_EQ(QEL_SendSABoard(0, 0, 0, 1), qel::kNotOpen);
    EXPECT_EQ(log.Text(), "qel-settings: " + settings.Path() +
                              ":5: [gpio] 1 (board 0): bias='up': is not one of as-is, pull-up, "
                              "pull-down, disabled\n");
}

// What the driver logs when it opens with `text` as nobody, with no
// supplementary groups, and whether the open succeeded with the board down.
std::string OpenAsNobody(GpioSettings& settings, const std::string& text, bool& openedDown)
{
    settings.Write(text);
    ::chmod(settings.Path().c_str(), 0644);
    ::chmod(std::filesystem::path(settings.Path()).parent_path().c_str(), 0755);
    int output[2];
    if (::pipe(output) != 0)
        return "no pipe";
    const pid_t probe = ::fork();
    if (probe == 0) {
        ::dup2(output[1], 2);
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
            ::_exit(3);
        std::uint16_t total = 0;
        const bool opened = QEL_DriverInit(&total) == 0 && total == 1;
        const bool down = QEL_SendSABoard(0, 0, 0, 1) == qel::kDown;
        ::_exit(opened && down ? 0 : 4);
    }
    ::close(output[1]);
    std::string log;
    char buffer[512];
    for (ssize_t n; (n = ::read(output[0], buffer, sizeof buffer)) > 0;)
        log.append(buffer, std::size_t(n));
    ::close(output[0]);
    int status = 0;
    openedDown =
        ::waitpid(probe, &status, 0) == probe && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return log;
}

// Root opens any node whatever its mode: seeing what a user is told needs
// root, to run the probe as nobody.
TEST_F(GpioFailures, AChipTheUserMayNotOpenNamesItsGroupAndHowToJoinIt)
{
    const group* dialout = ::getgrnam("dialout");
    if (::geteuid() != 0 || dialout == nullptr) {
        std::printf("SKIPPED: needs root, to run the probe as nobody, and a dialout group\n");
        GTEST_SKIP() << "not root, or no dialout group";
    }
    const std::string name = GpioChips::Name(0);
    ASSERT_EQ(GpioChips::Command("group 0 " + std::to_string(dialout->gr_gid)), "ok");
    // By its label, found among the chips; by its name, opened at once.
    for (const std::string& chip : {std::string("diodemo-loopback"), name}) {
        SCOPED_TRACE(chip);
        bool openedDown = false;
        EXPECT_EQ(OpenAsNobody(settings, Lines(chip.c_str()), openedDown),
                  "qel-gpio: board 0 is down: no permission to open /dev/" + name +
                      ", which belongs to group dialout: join it with 'sudo usermod -aG dialout "
                      "nobody', then log out and in again; trying again once a second\n");
        EXPECT_TRUE(openedDown);
    }
}

} // namespace
