// The driver failing each of its calls in turn: the panel shows what the
// failure calls for, never more, and goes on working once the cause is gone.
#include "support/PanelTest.h"
#include "vcl/Graphics.h"
#include "vcl/Timer.h"

#include <QLineEdit>
#include <array>

using fake::Entry;
using fake::Receive;
using fake::Send;

namespace {

constexpr std::uint16_t kInput = 0xA5C3;

/// The log with each run of identical receives folded into one: how many
/// ticks fit into a wait is the timer's business, their order is not.
std::vector<fake::Call> Folded(const std::vector<fake::Call>& calls)
{
    std::vector<fake::Call> folded;
    for (const fake::Call& call : calls) {
        if (call.entry == Entry::ReceiveRABoard && !folded.empty() && folded.back() == call)
            continue;
        folded.push_back(call);
    }
    return folded;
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

class FaultTest : public PanelTest, public ::testing::WithParamInterface<FaultCase>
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
        EXPECT_EQ(boxes, std::vector{Notice(QString::fromLatin1(c.message))});
        EXPECT_EQ(support::Q(form->eTotal->Text()), u"0"_qs);
        EXPECT_FALSE(form->Button1->Enabled());
        // Nothing can start the panel or drive an output...
        Click(u"Button1"_qs);
        Click(Box(3));
        EXPECT_EQ(support::Q(form->Button1->Caption()), u"Active"_qs);
        EXPECT_FALSE(Box(3)->Checked());
        // ...but the window still closes, and closes the driver once.
        Click(u"Button2"_qs);
        EXPECT_TRUE(form->Closed());
        EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
        return;
    }
    ASSERT_TRUE(form->Button1->Enabled());
    const std::uint16_t b = std::uint16_t(QString::fromLatin1(c.board).toUShort());
    Enter(u"eSelect"_qs, QString::fromLatin1(c.board));

    // Under the fault: the outputs follow the boxes and the failure shows on
    // the indicators only.
    Click(u"Button1"_qs);
    Click(Box(3));
    Click(Box(6));
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), c.greyWhileFaulty ? AllOf(vcl::clGray) : ColoursOf(kInput));
    EXPECT_TRUE(Box(3)->Checked());
    EXPECT_TRUE(Box(6)->Checked());
    EXPECT_EQ(DOData, 0x0024);
    EXPECT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);
    EXPECT_TRUE(form->Timer1->Enabled());

    // The driver recovers while the panel polls: the next send carries every
    // ticked box, the next tick repaints.
    script.sendStatus = script.receiveStatus = 0;
    script.receiveWritesWord = true;
    fake::Driver() = script;
    Click(Box(3));
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), c.greyAfterRecovery ? AllOf(vcl::clGray) : ColoursOf(kInput));

    // A stop, the first board, a start: the image goes to it whole.
    Click(u"Button1"_qs);
    Enter(u"eSelect"_qs, u"0"_qs);
    Click(u"Button1"_qs);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), ColoursOf(kInput));
    Click(u"Button1"_qs);
    Click(u"Button2"_qs);
    EXPECT_TRUE(form->Closed());

    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Folded(fake::Calls()), (std::vector<fake::Call>{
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
