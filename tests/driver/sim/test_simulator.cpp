// The simulated board set, through the four exported entry points of the real
// libqel.so: the loopback, forgetting at open, and its settings. What every
// backend does alike (ranges, closed, null words) is tests/driver's table.
#include "driver/QEL.h"
#include "support/DriverRead.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Every test starts with the driver closed and both settings unset, and leaves
// the driver closed.
class SimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        boards.Set(nullptr);
        initStatus.Set(nullptr);
        QEL_DriverClose();
    }
    void TearDown() override { QEL_DriverClose(); }

    /// Opens with QEL_SIM_BOARDS set to `count`; fails the test unless it opens.
    void OpenWith(const char* count)
    {
        boards.Set(count);
        std::uint16_t total = 0;
        ASSERT_EQ(QEL_DriverInit(&total), 0);
    }

    SavedVariable boards{"QEL_SIM_BOARDS"};
    SavedVariable initStatus{"QEL_SIM_INIT_STATUS"};
};

// A distinct word for every place, so that any crossed wire shows.
std::uint16_t WordFor(std::uint16_t board, std::uint16_t port, std::uint16_t sa)
{
    return std::uint16_t(0x1000 * (board + 1) + 0x100 * port + 0x11 * sa + 1);
}

TEST_F(SimulatorTest, EachReceiveAddressReadsBackItsSendAddressOnTheSameBoardAndPort)
{
    OpenWith("3");
    for (std::uint16_t board = 0; board < 3; ++board) {
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t sa = 0; sa < 8; ++sa)
                ASSERT_EQ(QEL_SendSABoard(board, port, sa, WordFor(board, port, sa)), 0);
        }
    }
    for (std::uint16_t board = 0; board < 3; ++board) {
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t sa = 0; sa < 8; ++sa) {
                EXPECT_EQ(Read(board, port, std::uint16_t(sa + 8)), WordFor(board, port, sa))
                    << "board " << board << " port " << port << " send address " << sa;
            }
        }
    }
}

TEST_F(SimulatorTest, AnAddressHoldsTheWordLastSentAndReadsZeroUntilWritten)
{
    OpenWith("2");
    EXPECT_EQ(Read(1, 1, 15), 0);
    ASSERT_EQ(QEL_SendSABoard(1, 1, 7, 0xFFFF), 0);
    EXPECT_EQ(Read(1, 1, 15), 0xFFFF);
    ASSERT_EQ(QEL_SendSABoard(1, 1, 7, 0x8001), 0);
    EXPECT_EQ(Read(1, 1, 15), 0x8001);
    ASSERT_EQ(QEL_SendSABoard(1, 1, 7, 0), 0);
    EXPECT_EQ(Read(1, 1, 15), 0);
    // Reading does not consume the word.
    ASSERT_EQ(QEL_SendSABoard(0, 0, 0, 0x0042), 0);
    EXPECT_EQ(Read(0, 0, 8), 0x0042);
    EXPECT_EQ(Read(0, 0, 8), 0x0042);
    // The others stayed untouched.
    EXPECT_EQ(Read(0, 1, 8), 0);
    EXPECT_EQ(Read(1, 0, 8), 0);
    EXPECT_EQ(Read(0, 0, 9), 0);
}

TEST_F(SimulatorTest, OpeningAgainStartsClean)
{
    OpenWith("2");
    ASSERT_EQ(QEL_SendSABoard(1, 1, 3, 0xABCD), 0);
    QEL_DriverClose();
    OpenWith("2");
    EXPECT_EQ(Read(1, 1, 11), 0);

    // Also when the driver is opened again without a close in between.
    ASSERT_EQ(QEL_SendSABoard(1, 1, 3, 0xABCD), 0);
    OpenWith("2");
    EXPECT_EQ(Read(1, 1, 11), 0);
}

// --- Settings --------------------------------------------------------------

struct SettingCase
{
    const char* boards;                  // QEL_SIM_BOARDS, nullptr: unset
    const char* initStatus;              // QEL_SIM_INIT_STATUS, nullptr: unset
    std::optional<std::uint16_t> status; // nullopt: any non-zero status
    std::uint16_t count;                 // boards found, when the open succeeds
    const char* rejected;                // the setting named on stderr, or nullptr
};

std::string Describe(const char* value)
{
    return value ? "'" + std::string(value) + "'" : std::string("unset");
}

TEST_F(SimulatorTest, SettingsChooseTheBoardsAndTheOpensStatus)
{
    const SettingCase cases[] = {
        {nullptr, nullptr, 0, 1, nullptr},
        {"3", nullptr, 0, 3, nullptr},
        {"0", nullptr, 0, 0, nullptr},
        {"65535", nullptr, 0, 65535, nullptr},
        // Leading zeros are only zeros, as in every setting of every backend.
        {"0000002", nullptr, 0, 2, nullptr},
        {"000000000000065535", "000", 0, 65535, nullptr},
        {nullptr, "007", 7, 0, nullptr},
        {"1", "0", 0, 1, nullptr},
        {nullptr, "7", 7, 0, nullptr},
        {"3", "65535", 65535, 0, nullptr},
        {"abc", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"-1", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"65536", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"4294967297", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"0000065536", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {" 1", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"1 ", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"+1", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {"0x10", nullptr, {}, 0, "QEL_SIM_BOARDS"},
        {nullptr, "x", {}, 0, "QEL_SIM_INIT_STATUS"},
        {nullptr, "-1", {}, 0, "QEL_SIM_INIT_STATUS"},
        {nullptr, "65536", {}, 0, "QEL_SIM_INIT_STATUS"},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE("QEL_SIM_BOARDS " + Describe(c.boards) + ", QEL_SIM_INIT_STATUS " +
                     Describe(c.initStatus));
        boards.Set(c.boards);
        initStatus.Set(c.initStatus);
        std::uint16_t total = kSentinel;

        StderrCapture capture;
        const std::uint16_t status = QEL_DriverInit(&total);
        const std::string printed = capture.Text();

        if (c.status) {
            EXPECT_EQ(status, *c.status);
        } else {
            EXPECT_NE(status, 0);
        }
        if (status == 0) {
            EXPECT_EQ(total, c.count);
        }

        if (c.rejected == nullptr) {
            EXPECT_EQ(printed, "");
        } else {
            const std::string value =
                c.boards && std::string(c.rejected) == "QEL_SIM_BOARDS" ? c.boards : c.initStatus;
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
            EXPECT_TRUE(printed.ends_with('\n')) << printed;
            EXPECT_EQ(printed.rfind(std::string("qel-sim: ") + c.rejected + "=", 0), 0) << printed;
            // Quoted, so that a stray blank in the value shows.
            EXPECT_NE(printed.find("'" + value + "'"), std::string::npos) << printed;
        }

        // A failed open leaves the driver closed; a good one serves its boards only.
        if (status != 0) {
            EXPECT_EQ(Read(0, 0, 8), std::nullopt);
        } else {
            EXPECT_EQ(Read(0, 0, 8).has_value(), c.count > 0);
            EXPECT_EQ(Read(std::uint16_t(c.count - 1), 1, 15).has_value(), c.count > 0);
            if (c.count < 65535) {
                EXPECT_EQ(Read(c.count, 0, 8), std::nullopt);
            }
        }
        QEL_DriverClose();
    }
}

} // namespace
