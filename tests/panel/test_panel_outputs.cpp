// The 16 output boxes, on both ports: each change sends the whole output
// image, one image for every address, re-sent at each start.
#include "panel/Panel.h"

#include <initializer_list>
#include <vector>

using fake::Send;

namespace behaviour {
namespace {

class OutputsTest : public Panel
{
protected:
    void StartStop() { Click("Button1"); }

    /// The sends to board 0, port 0, send address 0 carrying these words.
    static std::vector<fake::Call> SendsOf(std::initializer_list<uint16_t> words)
    {
        std::vector<fake::Call> calls;
        for (uint16_t word : words)
            calls.push_back(Send(0, 0, 0, word));
        return calls;
    }
};

TEST_F(OutputsTest, EachBoxDrivesTheBitOfItsTag)
{
    Launch();
    StartStop();
    for (int k = 1; k <= 16; ++k) {
        SCOPED_TRACE(k);
        fake::Reset();
        Click(k);
        Click(k);
        EXPECT_EQ(Sends(), SendsOf({uint16_t(1u << (k - 1)), 0}));
    }
}

struct Step
{
    int box;
    uint16_t sent;
};

class CombineTest : public OutputsTest, public testing::WithParamInterface<std::vector<Step>>
{
};

TEST_P(CombineTest, ChangesCombineIntoOneImageSentWhole)
{
    Launch();
    StartStop();
    fake::Reset();
    std::vector<fake::Call> expected;
    for (const Step& step : GetParam()) {
        SCOPED_TRACE(step.box);
        Click(step.box);
        expected.push_back(Send(0, 0, 0, step.sent));
        EXPECT_EQ(Sends(), expected);
        EXPECT_EQ(Ticked(), step.sent);
    }
}

// Box 11 is the column labelled "A": bit 10.
INSTANTIATE_TEST_SUITE_P(
    Clicks, CombineTest,
    testing::Values(
        std::vector<Step>{{1, 0x0001}, {16, 0x8001}, {1, 0x8000}, {11, 0x8400}, {16, 0x0400}},
        std::vector<Step>{{1, 0x0001}, {16, 0x8001}, {11, 0x8401}, {1, 0x8400}, {11, 0x8000}}));

TEST_F(OutputsTest, SpaceOnAFocusedBoxDrivesItsOutput)
{
    Launch();
    StartStop();
    fake::Reset();
    // From the start button, the boxes come first in the tab order.
    for (int k = 1; k <= 5; ++k)
        Press(Key::Tab);
    ASSERT_EQ(Focused(), "CheckBox5");
    Press(Key::Space);
    EXPECT_TRUE(Box(5)->Checked());
    EXPECT_EQ(Sends(), SendsOf({0x0010}));
}

struct RestartCase
{
    std::vector<int> ticked; // while polling, before the stop
    uint16_t image;
};

class RestartTest : public OutputsTest, public testing::WithParamInterface<RestartCase>
{
};

TEST_P(RestartTest, RestartResendsTheImageTheBoxesShow)
{
    Launch();
    StartStop();
    for (int k : GetParam().ticked)
        Click(k);
    StartStop();
    fake::Reset();
    StartStop();
    // Before any tick: the two sends are all that the start makes.
    const uint16_t image = GetParam().image;
    EXPECT_EQ(fake::Calls(), SendsOf({image, image}));
    EXPECT_EQ(Ticked(), image);
}

// Box 1 ticked or not: the start sets or clears bit 0 and sends the rest as it is.
INSTANTIATE_TEST_SUITE_P(Images, RestartTest,
                         testing::Values(RestartCase{{}, 0x0000}, RestartCase{{1}, 0x0001},
                                         RestartCase{{16}, 0x8000},
                                         RestartCase{{1, 11, 16}, 0x8401},
                                         RestartCase{{3, 3}, 0x0000}));

TEST_F(OutputsTest, FailedSendKeepsTheTickAndTheImage)
{
    Launch();
    StartStop();
    fake::Reset();
    fake::Driver().sendStatus = 1;
    Click(1);
    Click(2);
    EXPECT_TRUE(Box(1)->Checked());
    EXPECT_EQ(Sends(), SendsOf({0x0001, 0x0003}));
    EXPECT_TRUE(boxes.empty());
}

// No click can make another control the sender: the handler is run as an
// event of that sender would run it.
TEST_F(OutputsTest, SenderThatIsNoCheckBoxIsReportedAndSendsNothing)
{
    TForm1* panel = Launch();
    StartStop();
    Click(3);
    fake::Reset();
    for (vcl::TComponent* sender :
         {static_cast<vcl::TComponent*>(panel->Button1), static_cast<vcl::TComponent*>(panel->eSA),
          static_cast<vcl::TComponent*>(nullptr)}) {
        SCOPED_TRACE(sender ? sender->Name().ToUtf8() : "null");
        boxes.clear();
        EXPECT_FALSE(vcl::Guard([&] { panel->CheckBox1Click(sender); }));
        EXPECT_EQ(boxes, std::vector{ErrorBox("Invalid class typecast.")});
    }
    EXPECT_TRUE(fake::Calls().empty());
    // The image is untouched and the panel goes on.
    Click(4);
    EXPECT_EQ(Sends(), SendsOf({0x000C}));
}

TEST_F(OutputsTest, IdlePanelIgnoresClicksOnTheBoxes)
{
    Launch();
    auto clickAll = [&] {
        for (int k = 1; k <= 16; ++k)
            Click(k);
    };
    clickAll(); // right after start-up
    StartStop();
    Click(2);
    StartStop();
    clickAll(); // after a stop
    EXPECT_EQ(Ticked(), 0x0002);
    EXPECT_EQ(Sends(), SendsOf({0x0000, 0x0000, 0x0002}));
}

} // namespace
} // namespace behaviour
