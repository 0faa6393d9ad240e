// The driver failing each of its calls in turn, on both ports: the panel shows what the
// failure calls for, never more, and goes on working once the cause is gone.
#include "panel/Panel.h"
#include "vcl/Timer.h"

#include <string>

using fake::Entry;
using fake::Receive;
using fake::Send;

namespace behaviour {
namespace {

constexpr std::uint16_t kInput = 0xA5C3;

/// The log with only the receives the waits for a tick ended on: how many
/// ticks came before each, and where among the clicks, is the timer's
/// business; what they read is not, so every other receive must be the call
/// its wait ended on, or after the last wait the last one kept.
std::vector<fake::Call> AtWaits(const std::vector<fake::Call>& calls,
                                const std::vector<std::size_t>& waits)
{
    std::vector<fake::Call> kept;
    std::size_t wait = 0; // the first wait that ends after the call
    const fake::Call* last = nullptr;
    for (std::size_t i = 0; i < calls.size(); ++i) {
        while (wait < waits.size() && waits[wait] <= i)
            ++wait;
        const fake::Call& call = calls[i];
        if (call.entry != Entry::ReceiveRABoard) {
            kept.push_back(call);
        } else if (wait < waits.size() && i + 1 == waits[wait]) {
            kept.push_back(call);
            last = &call;
        } else {
            const fake::Call* tick = wait < waits.size() ? &calls[waits[wait] - 1] : last;
            EXPECT_TRUE(tick != nullptr && call == *tick) << "receive " << i << ": " << call;
        }
    }
    return kept;
}

struct FaultCase
{
    const char* name;
    fake::Script fault;  // the driver from the open on; inputWord is kInput
    const char* board;   // eSelect's text at the first start
    const char* message; // the box at start-up; nullptr: the panel starts
    bool greyWhileFaulty;
    // Still polling, once the driver's statuses are all 0 again: only a board
    // beyond the count stays unreadable until another board is chosen.
    bool greyAfterRecovery;
};

const FaultCase kFaults[] = {
    {"OpenFails", {.initStatus = 1}, "0", "Device driver Open Error!!", false, false},
    {"NoBoard", {.boards = 0}, "0", "Card Not Found!!", false, false},
    {"SendFails", {.sendStatus = 1}, "0", nullptr, false, false},
    // A failed receive that wrote a word anyway: the word is not trusted.
    {"ReceiveFails", {.receiveStatus = 1}, "0", nullptr, true, false},
    // The word stays at the 0 it was set to: grey all the same, not black.
    {"ReceiveLeavesTheWordUntouched",
     {.receiveStatus = 0x8000, .receiveWritesWord = false},
     "0",
     nullptr,
     true,
     false},
    {"BoardBeyondTheCount", {.boards = 2, .failBoardsBeyondCount = true}, "2", nullptr, true, true},
};

class FaultTest : public Panel, public ::testing::WithParamInterface<FaultCase>
{
};

TEST_P(FaultTest, PanelShowsTheFailureAndKeepsRunning)
{
    const FaultCase& c = GetParam();
    fake::Script script = c.fault;
    script.inputWord = kInput;
    fake::Driver() = script;
    Launch();

    if (c.message != nullptr) {
        EXPECT_EQ(boxes, std::vector{Notice(c.message)});
        EXPECT_EQ(Text("eTotal"), "0");
        EXPECT_FALSE(form->Button1->Enabled());
        // Nothing can start the panel or drive an output...
        Click("Button1");
        Click(3);
        EXPECT_EQ(Text("Button1"), "Active");
        EXPECT_FALSE(Box(3)->Checked());
        // ...but the window still closes, and closes the driver once.
        Click("Button2");
        EXPECT_TRUE(form->Closed());
        EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
        return;
    }
    ASSERT_TRUE(form->Button1->Enabled());
    const std::uint16_t b = std::uint16_t(std::stoi(c.board));
    Enter("eSelect", c.board);

    // Under the fault: the outputs follow the boxes and the failure shows on
    // the indicators only.
    Click("Button1");
    Click(3);
    Click(6);
    std::vector<std::size_t> waits;
    const auto nextTick = [&] {
        const bool ticked = NextTick();
        waits.push_back(fake::Calls().size());
        return ticked;
    };
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(Shown(), c.greyWhileFaulty ? AllOf(vcl::clGray) : ColoursOf(kInput));
    EXPECT_TRUE(Box(3)->Checked());
    EXPECT_TRUE(Box(6)->Checked());
    EXPECT_EQ(DOData, 0x0024);
    EXPECT_EQ(Text("Button1"), "Stop");
    EXPECT_TRUE(form->Timer1->Enabled());

    // The driver recovers while the panel polls: the next send carries every
    // ticked box, the next tick repaints.
    script.sendStatus = script.receiveStatus = 0;
    script.receiveWritesWord = true;
    fake::Driver() = script;
    Click(3);
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(Shown(), c.greyAfterRecovery ? AllOf(vcl::clGray) : ColoursOf(kInput));

    // A stop, the first board, a start: the image goes to it whole.
    Click("Button1");
    Enter("eSelect", "0");
    Click("Button1");
    ASSERT_TRUE(nextTick());
    EXPECT_EQ(Shown(), ColoursOf(kInput));
    Click("Button1");
    Click("Button2");
    EXPECT_TRUE(form->Closed());

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(AtWaits(fake::Calls(), waits), (std::vector<fake::Call>{
                                                 fake::Init(),
                                                 Send(b, 0, 0, 0x0000),
                                                 Send(b, 0, 0, 0x0000),
                                                 Send(b, 0, 0, 0x0004),
                                                 Send(b, 0, 0, 0x0024),
                                                 Receive(b, 0, 8),
                                                 Send(b, 0, 0, 0x0020),
                                                 Receive(b, 0, 8),
                                                 Send(0, 0, 0, 0x0020),
                                                 Send(0, 0, 0, 0x0020),
                                                 Receive(0, 0, 8),
                                                 fake::Close(),
                                             }));
}

INSTANTIATE_TEST_SUITE_P(EachCall, FaultTest, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace behaviour
