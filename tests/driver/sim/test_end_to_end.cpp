// The whole panel on the simulated board set: outputs written by ticking the
// boxes come back as inputs on the indicators, through the real libqel.so.
#include "support/FormFixture.h"
#include "support/SavedVariable.h"

namespace {

// A fresh panel per test on the stand-in's defaults (one board), closed as
// the operator closes it so the driver is closed too.
class EndToEndTest : public FormFixture
{
protected:
    void SetUp() override
    {
        FormFixture::SetUp();
        Launch();
        ASSERT_TRUE(form->Button1->Enabled()) << "the stand-in did not open";
    }

    void TearDown() override
    {
        form->Close();
        FormFixture::TearDown();
    }

    SavedVariable boards{"QEL_SIM_BOARDS", nullptr};
    SavedVariable initStatus{"QEL_SIM_INIT_STATUS", nullptr};
};

// With the default addresses (send 0, receive 8) output n loops back to
// input n: the first tick after the click shows it.
TEST_F(EndToEndTest, TickingOutputLightsItsInputWithinOneTick)
{
    Click(u"Button1"_qs);
    for (const int bit : {0, 10, 15, 7}) {
        SCOPED_TRACE(testing::Message() << "output " << bit);
        Click(Box(1 + bit));
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), ColoursOf(std::uint16_t(1u << bit)));
        Click(Box(1 + bit));
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), ColoursOf(0));
    }
    Click(Box(1));
    Click(Box(11));
    Click(Box(16));
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), ColoursOf(0x8401));
    EXPECT_TRUE(boxes.empty());
}

// Board 5 does not exist on a one-board set: every receive fails and the
// indicators say "no reading". Back on board 0 the restart sends the image
// the boxes hold now, and the reading returns.
TEST_F(EndToEndTest, BoardBeyondTheSimulatedSetShowsGreyUntilAnExistingOneIsChosen)
{
    Click(u"Button1"_qs);
    Click(Box(11));
    ASSERT_TRUE(NextTick());
    ASSERT_EQ(Shown(), ColoursOf(0x0400));
    Click(u"Button1"_qs);

    Enter(u"eSelect"_qs, u"5"_qs);
    Click(u"Button1"_qs);
    ASSERT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);
    ASSERT_TRUE(NextTick());
    const Colours grey = AllOf(vcl::clGray);
    EXPECT_EQ(Shown(), grey);
    Click(Box(16));
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), grey);
    Click(u"Button1"_qs);

    Enter(u"eSelect"_qs, u"0"_qs);
    Click(u"Button1"_qs);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), ColoursOf(0x8400));
    EXPECT_TRUE(boxes.empty());
}

} // namespace
