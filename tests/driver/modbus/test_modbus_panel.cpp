// The whole panel on a real Modbus TCP server, through the real libqel.so:
// a ticked box sets its coil, an input set on the server lights its circle,
// and a server that goes away turns the circles grey.
#include "ModbusPeer.h"
#include "support/FormFixture.h"
#include "support/SavedVariable.h"
#include "support/StderrCapture.h"

namespace {

class ModbusPanelTest : public FormFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(peer.Running());
        FormFixture::SetUp();
        Launch();
        ASSERT_EQ(support::Q(form->eTotal->Text()), u"1"_qs);
        ASSERT_TRUE(boxes.empty()) << "the driver did not open";
        Click(u"Button1"_qs);
        ASSERT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);
    }

    void TearDown() override
    {
        if (form)
            form->Close();
        FormFixture::TearDown();
    }

    ModbusPeer peer;
    SavedVariable list{"QEL_MODBUS", peer.Entry().c_str()};
    SavedVariable table{"QEL_MODBUS_TABLE", nullptr};
    SavedVariable timeout{"QEL_MODBUS_TIMEOUT_MS", nullptr};
};

TEST_F(ModbusPanelTest, BoxesDriveCoilsInputsLightCirclesAndALostServerShowsGrey)
{
    // Starting sent the boxes' image, all clear.
    EXPECT_EQ(peer.NonZero("co"), "");

    Click(u"CheckBox5"_qs);
    EXPECT_TRUE(WaitFor([&] { return peer.NonZero("co") == "4=1"; })) << peer.NonZero("co");
    Click(u"CheckBox16"_qs);
    EXPECT_TRUE(WaitFor([&] { return peer.NonZero("co") == "4=1 15=1"; })) << peer.NonZero("co");

    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), ColoursOf(0));
    for (const std::uint16_t word : {0x0008, 0x8001, 0x0000}) {
        SCOPED_TRACE(testing::Message() << "inputs 0x" << std::hex << word);
        peer.SetBits("di", 0, word);
        for (int tick = 0; tick < 2 && Shown() != ColoursOf(word); ++tick)
            ASSERT_TRUE(NextTick());
        EXPECT_EQ(Shown(), ColoursOf(word)) << "not within two ticks";
    }

    peer.SetBits("di", 0, 0x0400);
    EXPECT_TRUE(WaitFor([&] { return Shown() == ColoursOf(0x0400); }));
    peer.Stop();
    EXPECT_TRUE(WaitFor([&] { return Shown() == AllOf(vcl::clGray); }));
    // The panel keeps running on: the next ticks stay grey.
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(Shown(), AllOf(vcl::clGray));
    EXPECT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);
}

// A module that closed the connection while the panel was stopped (many drop
// idle ones; one restarted meanwhile has none): Active's start-up sends and
// the next click reach it, the circles never turn grey, and nothing is
// printed, neither "down" nor "back".
TEST_F(ModbusPanelTest, AConnectionTheModuleClosedWhileStoppedLosesNothing)
{
    peer.SetBits("di", 0, 0x0003);
    Click(u"CheckBox1"_qs);
    ASSERT_TRUE(WaitFor([&] { return peer.NonZero("co") == "0=1"; })) << peer.NonZero("co");
    ASSERT_TRUE(WaitFor([&] { return Shown() == ColoursOf(0x0003); }));
    Click(u"Button1"_qs);
    ASSERT_EQ(support::Q(form->Button1->Caption()), u"Active"_qs);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        peer.CloseConnections();
        peer.SetBits("co", 0, 0); // as a module restarted meanwhile holds them
        QTest::qWait(100);
        StderrCapture capture;
        Click(u"Button1"_qs);
        ASSERT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);
        EXPECT_TRUE(WaitFor([&] { return peer.NonZero("co") == "0=1"; }))
            << "the start-up send was lost: " << peer.NonZero("co");
        Click(u"CheckBox5"_qs);
        EXPECT_TRUE(WaitFor([&] { return peer.NonZero("co") == "0=1 4=1"; }))
            << "the click was lost: " << peer.NonZero("co");
        for (int tick = 0; tick < 5; ++tick) {
            ASSERT_TRUE(NextTick());
            EXPECT_EQ(Shown(), ColoursOf(0x0003)) << "grey after the reconnect, tick " << tick;
        }
        EXPECT_EQ(capture.Text(), "");
        Click(u"CheckBox5"_qs);
        EXPECT_TRUE(WaitFor([&] { return peer.NonZero("co") == "0=1"; }));
        Click(u"Button1"_qs);
    }
}

} // namespace
