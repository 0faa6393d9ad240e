// The input poller against the recording fake, on both ports: what each
// tick reads, how it paints the 16 indicators, and when ticks happen at all.
#include "panel/Panel.h"
#include "vcl/Timer.h"

#include <chrono>
#include <optional>

using fake::Entry;

namespace behaviour {
namespace {

class PollerTest : public Panel
{
};

// Each row's word is read by a tick of its own, in order, on one running
// panel: every tick must repaint all 16 from the word it read, whatever the
// previous tick showed.
TEST_F(PollerTest, EachTickPaintsRedForOnesAndBlackForZeros)
{
    Launch();
    Click("Button1");
    const std::uint16_t words[] = {0x0005, 0xFFFF, 0x0000, 0x8000, 0x0400, 0x7FFE, 0x0001};
    for (const std::uint16_t word : words) {
        SCOPED_TRACE(testing::Message() << "input word 0x" << std::hex << word);
        fake::Driver().inputWord = word;
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), ColoursOf(word));
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PollerTest, StartSendsTwiceAndTheFirstReceiveComesOneIntervalLater)
{
    Launch();
    vcl::TTimer* timer = form->Timer1;
    fake::Driver().inputWord = 0x0005;

    using Clock = std::chrono::steady_clock;
    Clock::time_point clicked;
    std::optional<Clock::duration> firstReceiveAfter;
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry == Entry::ReceiveRABoard && !firstReceiveAfter)
            firstReceiveAfter = Clock::now() - clicked;
    });
    clicked = Clock::now();
    Click("Button1");

    // Nothing is read on the click itself: the first tick is one interval away.
    EXPECT_EQ(Receives(), 0u);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 100);
    EXPECT_EQ(Shown(), AllOf(vcl::clBlack));

    ASSERT_TRUE(NextTick());
    // A lower bound only: the tick may come late, never at once.
    ASSERT_TRUE(firstReceiveAfter.has_value());
    EXPECT_GE(*firstReceiveAfter, std::chrono::milliseconds(90));
    ASSERT_GE(fake::Calls().size(), 4u);
    const std::vector<fake::Call> firstFour(fake::Calls().begin(), fake::Calls().begin() + 4);
    EXPECT_EQ(firstFour, (std::vector<fake::Call>{fake::Init(), fake::Send(0, 0, 0, 0),
                                                  fake::Send(0, 0, 0, 0), fake::Receive(0, 0, 8)}));
    EXPECT_EQ(Shown(), ColoursOf(0x0005));
}

TEST_F(PollerTest, ReceiveAddressesTheBoardPortAndReceiveAddressChosenBeforeStart)
{
    Launch();
    Enter("eSelect", "2");
    ArrowTo("ePort", "1");
    Enter("eRA", "12");
    ASSERT_EQ(form->ePort->Text(), vcl::String(u"1"));
    ASSERT_EQ(form->eRA->Text(), vcl::String(u"12"));

    Click("Button1");
    ASSERT_TRUE(NextTick());
    ASSERT_TRUE(NextTick());

    const auto receives = fake::CallsTo(Entry::ReceiveRABoard);
    ASSERT_GE(receives.size(), 2u);
    for (const fake::Call& call : receives)
        EXPECT_EQ(call, fake::Receive(2, 1, 12));
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard),
              (std::vector<fake::Call>{fake::Send(2, 1, 0, 0), fake::Send(2, 1, 0, 0)}));
}

// A failed receive read nothing, whether or not the library wrote into the
// word, so the indicators say "no reading" rather than show a word. Any
// non-zero status is a failure, including ones with the top bit set. A
// successful receive shows the word as it is after the call, which starts
// at 0 each tick.
TEST_F(PollerTest, FailedReceiveShowsGreyUntilTheNextGoodOne)
{
    struct Step
    {
        std::uint16_t status;
        bool writesWord;
        std::uint16_t word;
        Colours shown;
    };
    // Each failure reads the same word as the tick before it, and each
    // recovery the same word as before the failure: a repaint that skips
    // "unchanged" words would leave the wrong colours.
    const Step steps[] = {
        {0, true, 0x0000, ColoursOf(0x0000)},
        {1, false, 0x0005, AllOf(vcl::clGray)}, // word left at 0: still grey, not black
        {0, true, 0x0005, ColoursOf(0x0005)},
        // A success that leaves the word untouched read zeros, not the last word.
        {0, false, 0x0005, AllOf(vcl::clBlack)},
        {0, true, 0x0005, ColoursOf(0x0005)},
        {0x8000, true, 0x0005, AllOf(vcl::clGray)}, // a word written anyway is not trusted
        {0, true, 0x0005, ColoursOf(0x0005)},
        {0xFFFF, false, 0x0000, AllOf(vcl::clGray)},
        {0, true, 0x1234, ColoursOf(0x1234)},
        {1, false, 0x1234, AllOf(vcl::clGray)},
        {0, true, 0x0000, ColoursOf(0x0000)},
    };
    Launch();
    Click("Button1");
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        fake::Driver().receiveStatus = step.status;
        fake::Driver().receiveWritesWord = step.writesWord;
        fake::Driver().inputWord = step.word;
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), step.shown);
    }
    // The failure is shown by the indicators only.
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(Text("Button1"), "Stop");
}

// A restart keeps nothing of the last run's schedule: after ten ticks, a
// Stop and Active, the first tick comes one interval after Active, within
// three of the port's own intervals, not eleven intervals late.
TEST_F(PollerTest, AfterAStopTheFirstTickComesOneIntervalAfterActive)
{
    Launch();
    Click("Button1");
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(NextTick());
    Click("Button1");
    ASSERT_EQ(Text("Button1"), "Active");
    const std::size_t before = Receives();
    Click("Button1");
    LetIntervalsPass(3);
    EXPECT_GT(Receives(), before) << "no tick within three intervals of Active";
}

TEST_F(PollerTest, StopFreezesTheIndicatorsAndRestartRepaintsFromItsFirstTick)
{
    Launch();
    vcl::TTimer* timer = form->Timer1;
    fake::Driver().inputWord = 0x0005;
    Click("Button1");
    ASSERT_TRUE(NextTick());

    fake::Driver().inputWord = 0xFFFF;
    Click("Button1");
    ASSERT_EQ(Text("Button1"), "Active");
    const std::vector<fake::Call> atStop = fake::Calls();
    LetIntervalsPass(3);
    EXPECT_FALSE(timer->Enabled());
    EXPECT_EQ(fake::Calls(), atStop) << "the driver was called after the stop";
    EXPECT_EQ(Shown(), ColoursOf(0x0005));

    Click("Button1");
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), ColoursOf(0xFFFF));
    ASSERT_GE(fake::Calls().size(), atStop.size() + 3);
    const auto restart = fake::Calls().begin() + std::ptrdiff_t(atStop.size());
    EXPECT_EQ(std::vector<fake::Call>(restart, restart + 3),
              (std::vector<fake::Call>{fake::Send(0, 0, 0, 0), fake::Send(0, 0, 0, 0),
                                       fake::Receive(0, 0, 8)}));
}

} // namespace
} // namespace behaviour
