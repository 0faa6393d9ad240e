// Where each word lands: every port, send and receive address of two boards,
// read off the chips' pins (tests/driver/gpio/chip.py, two chips of 512 lines), one
// board active-high with its inputs listed by name in reverse, the other
// active-low, and both let go at the close.
#include "driver/QEL.h"
#include "driver/gpio/GpioChips.h"

#include <gtest/gtest.h>
#include <string>

namespace {

constexpr int kInputs = 256; // the first input of each chip, wired to output 0

// Output n of (port, sa), and input n of the receive address wired to it.
int Output(int port, int sa, int bit)
{
    return (port * 8 + sa) * 16 + bit;
}

std::string Board(int chip, bool activeLow)
{
    std::string text = "[gpio]\nchip = map" + std::to_string(chip) + "\n";
    text += activeLow ? "active_low = yes\n" : "";
    for (int port = 0; port < 2; ++port) {
        for (int sa = 0; sa < 8; ++sa) {
            const std::string p = "port" + std::to_string(port);
            text += p + ".send" + std::to_string(sa) + " = " + std::to_string(Output(port, sa, 0)) +
                    "-" + std::to_string(Output(port, sa, 15)) + "\n";
            // Board 0 lists its inputs by name, bit 0 on the highest line.
            text += p + ".receive" + std::to_string(sa + 8) + " =";
            for (int bit = 0; bit < 16; ++bit) {
                text += activeLow ? " " + std::to_string(kInputs + Output(port, sa, bit))
                                  : " DI" + std::to_string(Output(port, sa, 15 - bit));
            }
            text += "\n";
        }
    }
    return text;
}

std::uint16_t Reversed(std::uint16_t word)
{
    std::uint16_t reversed = 0;
    for (int bit = 0; bit < 16; ++bit)
        reversed |= std::uint16_t(((word >> bit) & 1) << (15 - bit));
    return reversed;
}

// The levels chip.py reports for chip `chip`, one character a line.
std::string Levels(int chip)
{
    const std::string answer = GpioChips::Command("levels " + std::to_string(chip));
    return answer.starts_with("ok ") ? answer.substr(3) : answer;
}

class GpioMapping : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GpioChips::Present()) << "run by tests/driver/gpio/chip.py";
        settings.Write(Board(0, false) + Board(1, true));
        std::uint16_t total = 0;
        ASSERT_EQ(QEL_DriverInit(&total), 0);
        ASSERT_EQ(total, 2);
    }
    void TearDown() override { QEL_DriverClose(); }

    GpioSettings settings;
};

TEST_F(GpioMapping, EachSendAddressDrivesItsOwnSixteenLinesAndNoOther)
{
    for (int board = 0; board < 2; ++board) {
        const bool activeLow = board == 1;
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t sa = 0; sa < 8; ++sa) {
                SCOPED_TRACE(std::to_string(board) + "/" + std::to_string(port) + "/" +
                             std::to_string(sa));
                // A word of its own at every address, then this one's pins.
                const std::uint16_t word = std::uint16_t(0x8001 | (port << 9) | (sa << 4));
                ASSERT_EQ(QEL_SendSABoard(std::uint16_t(board), port, sa, word), 0);
                const std::string levels = Levels(board);
                ASSERT_EQ(levels.size(), 512u) << levels;
                for (int bit = 0; bit < 16; ++bit) {
                    const bool high = ((word >> bit) & 1) != activeLow;
                    EXPECT_EQ(levels[std::size_t(Output(port, sa, bit))], high ? '1' : '0')
                        << "bit " << bit;
                }
                ASSERT_EQ(QEL_SendSABoard(std::uint16_t(board), port, sa, 0), 0);
            }
        }
        // Each word back at 0: active-low pins all high, active-high all low.
        const std::string levels = Levels(board);
        EXPECT_EQ(levels.substr(0, kInputs), std::string(kInputs, activeLow ? '1' : '0'));
    }
}

TEST_F(GpioMapping, EachReceiveAddressReadsItsOwnSixteenLinesBitForBit)
{
    for (int board = 0; board < 2; ++board) {
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t sa = 0; sa < 8; ++sa) {
                const std::uint16_t word = std::uint16_t(0x0001 << sa | 0x4000 | port << 12);
                ASSERT_EQ(QEL_SendSABoard(std::uint16_t(board), port, sa, word), 0);
            }
        }
        GpioChips::Plug();
        for (std::uint16_t port = 0; port < 2; ++port) {
            for (std::uint16_t ra = 8; ra < 16; ++ra) {
                SCOPED_TRACE(std::to_string(board) + "/" + std::to_string(port) + "/" +
                             std::to_string(ra));
                const std::uint16_t sent = std::uint16_t(0x0001 << (ra - 8) | 0x4000 | port << 12);
                std::uint16_t word = 0xBEEF;
                ASSERT_EQ(QEL_ReceiveRABoard(std::uint16_t(board), port, ra, &word), 0);
                EXPECT_EQ(word, board == 0 ? Reversed(sent) : sent);
            }
        }
    }
}

TEST_F(GpioMapping, ASendAndAReceiveAreOneCallToTheChipEach)
{
    if (!GpioChips::Models("counts"))
        GTEST_SKIP() << "these chips count no calls";
    for (const auto& [port, sa] : {std::pair<std::uint16_t, std::uint16_t>{0, 0}, {1, 7}}) {
        const int before = GpioChips::Count("calls", 0);
        ASSERT_EQ(QEL_SendSABoard(0, port, sa, 0x1234), 0);
        EXPECT_EQ(GpioChips::Count("calls", 0), before + 1);
        std::uint16_t word = 0;
        ASSERT_EQ(QEL_ReceiveRABoard(0, port, std::uint16_t(sa + 8), &word), 0);
        EXPECT_EQ(GpioChips::Count("calls", 0), before + 2);
        EXPECT_EQ(word, Reversed(0x1234));
    }
}

TEST_F(GpioMapping, TheCloseLetsEveryLineGoAndAnotherProgramMayTakeThem)
{
    ASSERT_EQ(QEL_SendSABoard(0, 1, 7, 0xFFFF), 0);
    EXPECT_EQ(GpioChips::Command("consumer 0 " + std::to_string(Output(1, 7, 0))), "ok diodemo");
    EXPECT_EQ(GpioChips::Command("consumer 0 " + std::to_string(kInputs + Output(1, 7, 0))),
              "ok diodemo");
    QEL_DriverClose();
    for (int chip = 0; chip < 2; ++chip) {
        EXPECT_EQ(Levels(chip), std::string(512, '0'));
        for (const int line : {0, Output(1, 7, 15), kInputs, 511})
            EXPECT_EQ(
                GpioChips::Command("consumer " + std::to_string(chip) + " " + std::to_string(line)),
                "ok ");
    }
}

} // namespace
