// A [gpio] section read into a board: each key's values, and each mistake
// named by its line.
#include "driver/gpio/Section.h"

#include <gtest/gtest.h>

namespace {

using qelgpio::BoardConfig;
using qelgpio::Entry;
using qelgpio::LineRef;

// Entries one a line, from line 2 (line 1 is the "[gpio]").
std::vector<Entry> Entries(std::initializer_list<std::pair<const char*, const char*>> lines)
{
    std::vector<Entry> entries;
    unsigned line = 2;
    for (const auto& [key, value] : lines)
        entries.push_back({key, value, line++});
    return entries;
}

// Both ends are included: Offsets(16, 31) gives 16 lines. The empty name marks a line given by its
// offset.
std::vector<LineRef> Offsets(std::uint32_t first, std::uint32_t last)
{
    std::vector<LineRef> lines;
    for (std::uint32_t offset = first; offset <= last; ++offset)
        lines.push_back({"", offset});
    return lines;
}

TEST(GpioSection, AFullSectionGivesEveryKeysValue)
{
    const auto read = qelgpio::ReadSection(Entries({{"chip", "pci-dio-32"},
                                                    {"active_low", "yes"},
                                                    {"bias", "pull-up"},
                                                    {"drive", "open-drain"},
                                                    {"port0.send0", "0-15"},
                                                    {"port1.send7", "DO0, DO1 50,49"},
                                                    {"port0.receive8", "16-31"},
                                                    {"port1.receive15", "40-47"}}),
                                           "qel.conf", 1);
    // Stops the test here if the section was refused, as the next line reads the board out of the
    // optional.
    ASSERT_TRUE(read.board) << read.error;
    const BoardConfig& board = *read.board;
    EXPECT_EQ(board.chip, "pci-dio-32");
    EXPECT_TRUE(board.activeLow);
    EXPECT_EQ(board.bias, qelgpio::Bias::PullUp);
    EXPECT_EQ(board.drive, qelgpio::Drive::OpenDrain);
    EXPECT_EQ(board.sends.at({0, 0}), Offsets(0, 15));
    // Commas and spaces both separate, and the order written is kept: 50 stays before 49. A line
    // given by name holds offset 0, so the name has to be looked at first.
    EXPECT_EQ(board.sends.at({1, 7}),
              (std::vector<LineRef>{{"DO0", 0}, {"DO1", 0}, {"", 50}, {"", 49}}));
    EXPECT_EQ(board.receives.at({0, 8}), Offsets(16, 31));
    EXPECT_EQ(board.receives.at({1, 15}), Offsets(40, 47));
    // Two sends and two receives: an address nobody listed would raise the sum above 4.
    EXPECT_EQ(board.sends.size() + board.receives.size(), 4u);
}

TEST(GpioSection, TheDefaultsAreActiveHighAsIsAndPushPull)
{
    // The smallest section that is accepted: a chip and one address, with the other keys left to
    // their defaults.
    const auto read =
        qelgpio::ReadSection(Entries({{"chip", "/dev/gpiochip2"}, {"port0.send0", "7"}}), "f", 1);
    ASSERT_TRUE(read.board) << read.error;
    EXPECT_FALSE(read.board->activeLow);
    EXPECT_EQ(read.board->bias, qelgpio::Bias::AsIs);
    EXPECT_EQ(read.board->drive, qelgpio::Drive::PushPull);
    EXPECT_TRUE(read.board->receives.empty());
}

TEST(GpioSection, EachMistakeIsOneLineNamingFileLineKeyAndValue)
{
    struct Case
    {
        std::pair<const char*, const char*> entry;
        const char* error;
    };
    const Case cases[] = {
        {{"active_low", "sometimes"}, "qel.conf:3: active_low='sometimes': is not one of yes, no"},
        {{"bias", "up"},
         "qel.conf:3: bias='up': is not one of as-is, pull-up, pull-down, disabled"},
        {{"drive", "push"},
         "qel.conf:3: drive='push': is not one of push-pull, open-drain, open-source"},
        {{"port0.send1", ""},
         "qel.conf:3: port0.send1='': lists no line (offsets such as 0-15, or the lines' names)"},
        {{"port0.send1", "0-16"},
         "qel.conf:3: port0.send1='0-16': lists more than 16 lines, the bits of a word"},
        {{"port0.send1", "9-2"}, "qel.conf:3: port0.send1='9-2': range 9-2 runs backwards"},
        {{"port0.send1", "4 DO1 4"}, "qel.conf:3: port0.send1='4 DO1 4': names line 4 twice"},
        {{"port1.receive9", "15"},
         "qel.conf:3: port1.receive9='15': line 15 is given on line 2 too, for port0.send0"},
        {{"port0.send8", "1"},
         "qel.conf:3: unknown key 'port0.send8' in [gpio] (chip, "
         "active_low, bias, drive, port0.send0 to port1.send7, "
         "port0.receive8 to port1.receive15)"},
        {{"port2.send0", "1"}, nullptr},
        {{"port0.receive7", "1"}, nullptr},
        {{"port0.send0", "1"}, "qel.conf:3: port0.send0='1': given twice (first on line 2)"},
        {{"chip", ""},
         "qel.conf:3: chip='': names no chip (a path, a name such as gpiochip0, or a label)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.entry.first) + " = " + c.entry.second);
        const auto read = qelgpio::ReadSection(
            Entries({{"port0.send0", "0-15"}, c.entry, {"chip", "x"}}), "qel.conf", 1);
        // A single mistake refuses the whole section, though the entries around it are good.
        EXPECT_FALSE(read.board);
        if (c.error != nullptr)
            EXPECT_EQ(read.error, c.error);
        else
            EXPECT_TRUE(read.error.starts_with("qel.conf:3: unknown key '")) << read.error;
    }
}

TEST(GpioSection, ASectionNeedsItsChipAndAnAddress)
{
    EXPECT_EQ(qelgpio::ReadSection(Entries({{"port0.send0", "0"}}), "qel.conf", 7).error,
              "qel.conf:7: chip: missing from this [gpio]");
    // With the chip there, the section still fails, as neither a send nor a receive address is
    // given; this too is reported at the section's line.
    EXPECT_EQ(qelgpio::ReadSection(Entries({{"chip", "x"}}), "qel.conf", 7).error,
              "qel.conf:7: this [gpio] gives no address's lines (port0.send0 = 0-15, say)");
}

} // namespace
