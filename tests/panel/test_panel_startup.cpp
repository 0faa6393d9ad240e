// Start-up and shut-down against the recording fake driver, on both ports:
// what the panel shows for each answer of the driver's open, and that
// closing the window in any way closes the driver exactly once, after the
// timer has stopped.
#include "panel/Panel.h"
#include "panel/Starts.h"
#include "vcl/Timer.h"

#include <optional>
#include <tuple>

using fake::Entry;

namespace behaviour {
namespace {

class StartupTest : public Panel, public ::testing::WithParamInterface<StartCase>
{
protected:
    void SetUp() override
    {
        Panel::SetUp();
        OpenAs(GetParam());
        // Whether the window had appeared when each box came up.
        vcl::SetMessageBoxHook([this](const vcl::MessageBoxRequest& box) {
            boxes.push_back(box);
            visibleAtBox.push_back(Form1 != nullptr && Form1->Visible());
        });
    }

    std::vector<vcl::MessageBoxRequest> ExpectedBoxes() const
    {
        if (GetParam().message == nullptr)
            return {};
        return {Notice(GetParam().message)};
    }

    std::vector<bool> visibleAtBox;
};

TEST_P(StartupTest, ShowsWhatTheDriversOpenReported)
{
    const StartCase& c = GetParam();
    Launch();

    EXPECT_EQ(fake::Calls(), std::vector{fake::Init()});
    EXPECT_EQ(boxes, ExpectedBoxes());
    EXPECT_FALSE(vcl::MessageTitle().IsEmpty());
    EXPECT_EQ(visibleAtBox, std::vector<bool>(boxes.size(), false))
        << "a box came up after the window had appeared";

    EXPECT_EQ(Text("eTotal"), c.total);
    EXPECT_FALSE(Enabled("eTotal"));
    EXPECT_EQ(Text("Button1"), "Active");
    EXPECT_EQ(Enabled("Button1"), c.ready);
    EXPECT_EQ(form->Button1->Enabled(), c.ready);
    EXPECT_EQ(PortNo, 0);
    EXPECT_EQ(SANo, 0);
    EXPECT_EQ(RANo, c.ready ? 8 : 0);
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(DOData, 0);

    // Idle either way: outputs locked, timer off, Exit and the selectors usable.
    EXPECT_FALSE(Enabled("GroupBox1"));
    EXPECT_FALSE(Enabled("CheckBox1"));
    EXPECT_FALSE(form->Timer1->Enabled());
    for (const char* usable : {"Button2", "eSelect", "ePort", "eSA", "eRA"})
        EXPECT_TRUE(Enabled(usable)) << usable;
}

TEST_P(StartupTest, OutputBoxesCannotBeClickedRightAfterStart)
{
    Launch();
    for (int k = 1; k <= 16; ++k) {
        Click(k);
        EXPECT_FALSE(Box(k)->Checked()) << k;
    }
    EXPECT_EQ(fake::Calls(), std::vector{fake::Init()});
    EXPECT_EQ(DOData, 0);
}

INSTANTIATE_TEST_SUITE_P(Open, StartupTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return NameOf(info.param); });

// --- Shut-down -------------------------------------------------------------

enum class CloseBy { FormClose, WindowSystemClose, ExitClicked };

std::string NameOf(CloseBy by)
{
    switch (by) {
    case CloseBy::FormClose:
        return "FormClose";
    case CloseBy::WindowSystemClose:
        return "WindowSystemClose";
    case CloseBy::ExitClicked:
        return "ExitClicked";
    }
    return "?";
}

class ShutdownTest : public Panel
{
protected:
    void RequestClose(CloseBy by)
    {
        switch (by) {
        case CloseBy::FormClose:
            form->Close();
            break;
        case CloseBy::WindowSystemClose:
            CloseFromWindowSystem();
            break;
        case CloseBy::ExitClicked:
            Click("Button2");
            break;
        }
    }

    /// Watches the driver's close: Timer1's state at that moment.
    void WatchDriverClose()
    {
        fake::SetOnCall([this](const fake::Call& call) {
            if (call.entry == Entry::DriverClose)
                timerOnAtDriverClose = form->Timer1->Enabled();
        });
    }

    std::optional<bool> timerOnAtDriverClose;
};

class CloseAfterStartTest : public ShutdownTest,
                            public ::testing::WithParamInterface<std::tuple<StartCase, CloseBy>>
{
};

TEST_P(CloseAfterStartTest, ClosesTheDriverOnceAndWritesNothing)
{
    const auto& [start, by] = GetParam();
    OpenAs(start);
    Launch();
    WatchDriverClose();

    RequestClose(by);
    EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Visible());
    EXPECT_EQ(timerOnAtDriverClose, false);

    // Later requests do not close the driver again: the ways above, a close
    // delivered to the form's window itself, and a close after the window
    // was shown again.
    form->Close();
    CloseFromWindowSystem();
    DeliverClose();
    form->Show();
    ASSERT_TRUE(WaitFor([&] { return Visible(); }));
    RequestClose(by);
    EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
}

INSTANTIATE_TEST_SUITE_P(Open, CloseAfterStartTest,
                         ::testing::Combine(::testing::ValuesIn(kStarts),
                                            ::testing::Values(CloseBy::FormClose,
                                                              CloseBy::WindowSystemClose,
                                                              CloseBy::ExitClicked)),
                         [](const auto& info) {
                             return NameOf(std::get<0>(info.param)) + "_" +
                                    NameOf(std::get<1>(info.param));
                         });

// While polling, Exit is locked but the window's own close still works: the
// timer is off before the driver closes, and the outputs stay as last sent.
class CloseWhilePollingTest : public ShutdownTest, public ::testing::WithParamInterface<CloseBy>
{
};

TEST_P(CloseWhilePollingTest, StopsTheTimerBeforeClosingTheDriver)
{
    Launch();
    Click("Button1");
    ASSERT_TRUE(form->Timer1->Enabled());
    Click(3);
    ASSERT_EQ(Sends().back(), fake::Send(0, 0, 0, 0x0004));
    ASSERT_TRUE(NextTick());
    WatchDriverClose();

    std::vector<fake::Call> expected = fake::Calls();
    expected.push_back(fake::Close());
    RequestClose(GetParam());
    EXPECT_EQ(fake::Calls(), expected);
    EXPECT_EQ(timerOnAtDriverClose, false);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(Visible());
}

INSTANTIATE_TEST_SUITE_P(Polling, CloseWhilePollingTest,
                         ::testing::Values(CloseBy::FormClose, CloseBy::WindowSystemClose),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(ShutdownTest, ExitIsLockedWhilePolling)
{
    Launch();
    Click("Button1");
    ASSERT_EQ(Text("Button1"), "Stop");
    Click("Button2");
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
}

} // namespace
} // namespace behaviour
