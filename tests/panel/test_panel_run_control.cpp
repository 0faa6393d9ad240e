// Starting and stopping, on both ports: the mode table, the image pushed at
// each start and the board taken from eSelect. Closing is the start-up
// table's.
#include "panel/Modes.h"

using fake::Entry;
using fake::Send;

namespace behaviour {
namespace {

// Each test drives the panel through clicks and typed text, then compares the calls the fake
// driver recorded. Whether a click on Button1 starts or stops depends on the mode the panel is in,
// so the tests keep their StartStop() calls paired.
class RunControlTest : public Panel
{
protected:
    void StartStop() { Click("Button1"); }
    // The qualifier is needed: this member hides the namespace's function of the same name, so an
    // unqualified call would find only the one-argument member.
    void ExpectMode(bool polling) { behaviour::ExpectMode(*this, polling); }
};

TEST_F(RunControlTest, ModeTableHoldsThroughStartsAndStops)
{
    Launch();
    ExpectMode(false);
    // The second round starts from what a stop left behind, not from a fresh launch.
    for (int round = 0; round < 2; ++round) {
        StartStop();
        ExpectMode(true);
        StartStop();
        ExpectMode(false);
    }
}

TEST_F(RunControlTest, FirstStartSendsZeroTwiceBeforeAnythingElseChanges)
{
    Launch();
    // What each start send sees of the panel: still idle in every respect.
    std::vector<bool> idleAtSend;
    // The hook runs inside each driver call, so it sees the panel in the middle of the click.
    // Recording a flag per send also lets the final comparison check that there were two.
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry != Entry::SendSABoard)
            return;
        idleAtSend.push_back(Text("Button1") == "Active" && !form->Timer1->Enabled() &&
                             Enabled("Button2") && !Enabled("GroupBox1") && Enabled("ePort") &&
                             Enabled("eSA") && Enabled("eRA"));
    });
    StartStop();
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{fake::Init(), Send(0, 0, 0, 0x0000),
                                                      Send(0, 0, 0, 0x0000)}));
    EXPECT_EQ(idleAtSend, (std::vector<bool>{true, true}));
}

TEST_F(RunControlTest, StopMakesNoDriverCallAndEndsPolling)
{
    Launch();
    StartStop();
    ASSERT_TRUE(NextTick());
    // Counted after a tick, so the total already holds the start's sends and a receive; the stop
    // must add nothing to it.
    const std::size_t before = fake::Calls().size();
    StartStop();
    EXPECT_EQ(fake::Calls().size(), before);
    EXPECT_FALSE(form->Timer1->Enabled());
}

TEST_F(RunControlTest, BoardIsTheLow16BitsOfESelectAtStart)
{
    const struct
    {
        const char* text;
        uint16_t board;
    } cases[] = {{"2", 2}, {"65538", 2}, {"-1", 65535}, {"$10", 16}};
    Launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Enter("eSelect", c.text);
        fake::Reset();
        StartStop();
        Click(2);
        ASSERT_TRUE(NextTick());
        // Unticks box 2 again, so the image is back at 0 for the next case's start sends.
        Click(2);
        StartStop();
        EXPECT_EQ(Sends(),
                  (std::vector<fake::Call>{Send(c.board, 0, 0, 0), Send(c.board, 0, 0, 0),
                                           Send(c.board, 0, 0, 2), Send(c.board, 0, 0, 0)}));
        for (const fake::Call& receive : fake::CallsTo(Entry::ReceiveRABoard))
            EXPECT_EQ(receive, fake::Receive(c.board, 0, 8));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(RunControlTest, EditingTheBoardWhilePollingWaitsForTheNextStart)
{
    Launch();
    Enter("eSelect", "2");
    StartStop();
    Enter("eSelect", "5");
    fake::Reset();
    Click(1);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Sends(), (std::vector<fake::Call>{Send(2, 0, 0, 1)}));
    EXPECT_EQ(fake::CallsTo(Entry::ReceiveRABoard).back(), fake::Receive(2, 0, 8));
    StartStop();
    fake::Reset();
    StartStop();
    // Box 1 is still ticked, so the new board gets image 1.
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{Send(5, 0, 0, 1), Send(5, 0, 0, 1)}));
}

TEST_F(RunControlTest, RejectedBoardNumberLeavesThePanelIdle)
{
    Launch();
    Enter("eSelect", "2");
    // A full start and stop makes 2 the active board, giving the rejected texts a known value to
    // leave alone.
    StartStop();
    StartStop();
    for (const char* text : {"abc", "", "2 ", "1 "}) {
        SCOPED_TRACE(text);
        Enter("eSelect", text);
        fake::Reset();
        boxes.clear();
        StartStop();
        EXPECT_EQ(boxes, std::vector{ConversionError(text)});
        EXPECT_TRUE(fake::Calls().empty());
        ExpectMode(false);
        EXPECT_EQ(ActiveBoard, 2); // no call shows the board while idle
    }
    // A good number starts the panel as ever.
    Enter("eSelect", "3");
    fake::Reset();
    StartStop();
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{Send(3, 0, 0, 0), Send(3, 0, 0, 0)}));
    ExpectMode(true);
}

TEST_F(RunControlTest, NewSendAddressGetsTheUnchangedImageTwice)
{
    Launch();
    StartStop();
    Click(1);
    Click(3);
    // Stopped first, as eSA is disabled while polling. Boxes 1 and 3 stay ticked: bits 0 and 2, 1
    // + 4 = 0x0005.
    StartStop();
    ArrowTo("eSA", "6");
    fake::Reset();
    StartStop();
    EXPECT_EQ(fake::Calls(),
              (std::vector<fake::Call>{Send(0, 0, 6, 0x0005), Send(0, 0, 6, 0x0005)}));
}

} // namespace
} // namespace behaviour
