// The [gpio] sections read through the backend's table: each key's values
// into the board they belong to, the variables' lists, and each mistake named
// by its line and section.
#include "driver/SettingsFile.h"
#include "driver/gpio/Section.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

using qelgpio::BoardConfig;
using qelgpio::LineRef;
using Variables = std::map<std::string, std::string>;

// The settings `text` and `variables` make, or the line the first mistake costs.
struct Read
{
    // Empty when either stage of the reading fails; `error` then holds the message, so a test can
    // print it when it expected settings.
    std::optional<qelgpio::Settings> settings;
    std::string error;
};

// Runs the two stages in order: the text is split into sections against the table's keys, under
// the file name `qel.conf` that the messages then carry, and the result is parsed into boards. A
// failure in either stage comes back through the same `error`.
Read ReadSettings(const std::string& text, const Variables& variables = {})
{
    const qel::KeySet keys[] = {qel::KeysOf(qelgpio::SettingsTable())};
    const qel::ReadSettings file = qel::ParseSettingsFile(text, "qel.conf", keys);
    // This has to come before the second stage, which dereferences `file.file`.
    if (!file.file)
        return {std::nullopt, file.error};
    // Looks only in `variables`, so the variables of the shell running the test cannot change a
    // result. Null stands for an unset variable, and the pointer returned stays good because the
    // map outlives the parse.
    const auto environment = [&](const char* name) -> const char* {
        const auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
    };
    auto parsed = qel::Parse(qelgpio::SettingsTable(), *file.file, environment);
    return {std::move(parsed.settings), parsed.failure.line};
}

// Both ends are included, so `Offsets(0, 15)` is the sixteen lines of a full word. The empty name
// marks a line given by its number.
std::vector<LineRef> Offsets(std::uint32_t first, std::uint32_t last)
{
    std::vector<LineRef> lines;
    for (std::uint32_t offset = first; offset <= last; ++offset)
        lines.push_back({"", offset});
    return lines;
}

TEST(GpioSection, EachSectionIsABoardWithEveryKeysValue)
{
    const Read read = ReadSettings("[gpio]\n"
                                   "chip = pci-dio-32\n"
                                   "active_low = yes\n"
                                   "bias = pull-up\n"
                                   "drive = open-drain\n"
                                   "port0.send0 = 0-15\n"
                                   "port1.send7 = DO0 DO1  50\t49\n"
                                   "port0.receive8 = 16-31\n"
                                   "port1.receive15 = 40-47\n"
                                   "[gpio]\n"
                                   "chip = /dev/gpiochip2\n"
                                   "port0.send0 = 7\n");
    ASSERT_TRUE(read.settings) << read.error;
    ASSERT_EQ(read.settings->boards.size(), 2u);
    const BoardConfig& board = read.settings->boards[0];
    EXPECT_EQ(board.chip, "pci-dio-32");
    EXPECT_TRUE(board.activeLow);
    EXPECT_EQ(board.bias, qelgpio::Bias::PullUp);
    EXPECT_EQ(board.drive, qelgpio::Drive::OpenDrain);
    EXPECT_EQ(board.sends.at({0, 0}), Offsets(0, 15));
    // The list keeps the order written, 50 before 49, across double spaces and a tab. A line given
    // by name carries offset 0 here, as only its name identifies it.
    EXPECT_EQ(board.sends.at({1, 7}),
              (std::vector<LineRef>{{"DO0", 0}, {"DO1", 0}, {"", 50}, {"", 49}}));
    EXPECT_EQ(board.receives.at({0, 8}), Offsets(16, 31));
    EXPECT_EQ(board.receives.at({1, 15}), Offsets(40, 47));
    // Two sends and two receives: an entry stored under a wrong address as well would raise the
    // sum.
    EXPECT_EQ(board.sends.size() + board.receives.size(), 4u);

    // The defaults: active-high, as-is, push-pull.
    const BoardConfig& second = read.settings->boards[1];
    EXPECT_EQ(second.chip, "/dev/gpiochip2");
    EXPECT_FALSE(second.activeLow);
    EXPECT_EQ(second.bias, qelgpio::Bias::AsIs);
    EXPECT_EQ(second.drive, qelgpio::Drive::PushPull);
    EXPECT_EQ(second.sends.at({0, 0}), Offsets(7, 7));
    EXPECT_TRUE(second.receives.empty());
}

TEST(GpioSection, AVariableGivesEachBoardsEntryAndWinsOverTheKey)
{
    const Read read =
        ReadSettings("[gpio]\nchip = a\nport0.send0 = 0-15\n[gpio]\nchip = b\n",
                     {{"QEL_GPIO_PORT0_SEND0", "1 2,3"}, {"QEL_GPIO_BIAS", ",pull-down"}});
    ASSERT_TRUE(read.settings) << read.error;
    // The variable replaces the key's 0-15 and does not add to it.
    EXPECT_EQ(read.settings->boards[0].sends.at({0, 0}), Offsets(1, 2));
    EXPECT_EQ(read.settings->boards[1].sends.at({0, 0}), Offsets(3, 3));
    // Nothing stands before the comma in `,pull-down`, so board 0 keeps the default.
    EXPECT_EQ(read.settings->boards[0].bias, qelgpio::Bias::AsIs);
    EXPECT_EQ(read.settings->boards[1].bias, qelgpio::Bias::PullDown);
}

TEST(GpioSection, EachMistakeIsOneLineNamingLineSectionKeyAndValue)
{
    struct Case
    {
        const char* line;
        const char* error;
    };
    const Case cases[] = {
        {"active_low = sometimes", "active_low='sometimes': is not one of yes, no"},
        {"bias = up", "bias='up': is not one of as-is, pull-up, pull-down, disabled"},
        {"drive = push", "drive='push': is not one of push-pull, open-drain, open-source"},
        {"port0.send1 =",
         "port0.send1='': lists no line (offsets such as 0-15, or the lines' names)"},
        {"port0.send1 = 0-16", "port0.send1='0-16': lists more than 16 lines, the bits of a word"},
        {"port0.send1 = 9-2", "port0.send1='9-2': range 9-2 runs backwards"},
        {"port0.send1 = 4 DO1 4", "port0.send1='4 DO1 4': names line 4 twice"},
        {"port1.receive9 = 15", "port1.receive9='15': line 15 is given for port0.send0 too"},
        {"port0.send0 = 1", "port0.send0='1': given twice (first on line 3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Read read =
            ReadSettings("[gpio]\nchip = x\nport0.send0 = 0-15\n" + std::string(c.line) + "\n");
        EXPECT_FALSE(read.settings);
        // The section is counted from 1 and the board from 0, so the first section is `1 (board
        // 0)`.
        EXPECT_EQ(read.error, std::string("qel.conf:4: [gpio] 1 (board 0): ") + c.error);
    }
    // Just outside what the other tests use: sends 0 to 7, receives 8 to 15, ports 0 and 1. Only
    // the position and the key are checked, not the wording.
    for (const char* key : {"port0.send8", "port2.send0", "port0.receive7", "ports.send0"}) {
        const Read read = ReadSettings("[gpio]\nchip = x\n" + std::string(key) + " = 1\n");
        EXPECT_FALSE(read.settings);
        EXPECT_TRUE(read.error.starts_with("qel.conf:3: ")) << read.error;
        EXPECT_NE(read.error.find(key), std::string::npos) << read.error;
    }
    EXPECT_EQ(ReadSettings("[gpio]\nport0.send0 = 0\n").error,
              "qel.conf:1: [gpio] 1 (board 0): chip: missing from this [gpio]");
}

} // namespace
