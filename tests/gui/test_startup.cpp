// Start-up and shut-down against the recording fake driver: what the panel
// shows for each answer of the driver's open, and that closing the window in
// any way closes the driver exactly once, after the timer has stopped.
#include "support/PanelTest.h"
#include "vcl/Timer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPushButton>
#include <QWindow>
#include <optional>
#include <tuple>

using fake::Entry;

namespace {

/// One answer of the driver's open and what the panel makes of it.
struct StartCase
{
    const char* name;
    std::uint16_t status;
    std::uint16_t boards;
    bool writesBoardsOnFailure;
    const char* total;   // what eTotal shows
    const char* message; // the one box shown, or nullptr
    bool ready;          // Button1 usable, port and addresses taken from the selectors
};

const StartCase kStarts[] = {
    {"OneBoard", 0, 1, false, "1", nullptr, true},
    {"ThreeBoards", 0, 3, false, "3", nullptr, true},
    {"BoardCountIsUnsigned", 0, 65535, false, "65535", nullptr, true},
    {"FailedOpenThatStillWroteACount", 1, 3, true, "0", "Device driver Open Error!!", false},
    {"FailedOpenWithHighStatus", 0x8000, 0, false, "0", "Device driver Open Error!!", false},
    {"NoBoard", 0, 0, false, "0", "Card Not Found!!", false},
};

std::string NameOf(const StartCase& c)
{
    return c.name;
}

/// Scripts the fake driver's open to answer as `c` says.
void OpenAs(const StartCase& c)
{
    fake::Driver().initStatus = c.status;
    fake::Driver().boards = c.boards;
    fake::Driver().initWritesBoardsOnFailure = c.writesBoardsOnFailure;
}

/// Records Button1's caption whenever it is shown or painted.
class CaptionWatch : public QObject
{
public:
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Paint) &&
            watched->objectName() == u"Button1"_qs) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                seen << button->text();
        }
        return false;
    }
};

class StartupTest : public PanelTest, public ::testing::WithParamInterface<StartCase>
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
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
        return {Notice(QString::fromLatin1(GetParam().message))};
    }

    std::vector<bool> visibleAtBox;
};

TEST_P(StartupTest, ShowsWhatTheDriversOpenReported)
{
    const StartCase& c = GetParam();
    CaptionWatch watch;
    qApp->installEventFilter(&watch);
    Launch();
    qApp->removeEventFilter(&watch);

    EXPECT_EQ(fake::Calls(), std::vector{fake::Init()});
    EXPECT_EQ(boxes, ExpectedBoxes());
    EXPECT_FALSE(vcl::MessageTitle().IsEmpty());
    EXPECT_EQ(visibleAtBox, std::vector<bool>(boxes.size(), false))
        << "a box came up after the window had appeared";

    EXPECT_EQ(support::Q(form->eTotal->Text()), QString::fromLatin1(c.total));
    EXPECT_FALSE(form->eTotal->Enabled());
    EXPECT_EQ(support::Q(form->Button1->Caption()), u"Active"_qs);
    EXPECT_EQ(form->Button1->Enabled(), c.ready);
    EXPECT_EQ(PortNo, 0);
    EXPECT_EQ(SANo, 0);
    EXPECT_EQ(RANo, c.ready ? 8 : 0);
    EXPECT_EQ(ActiveBoard, 0);
    EXPECT_EQ(DOData, 0);

    // Idle either way: outputs locked, timer off, Exit and the selectors usable.
    EXPECT_FALSE(form->GroupBox1->Enabled());
    EXPECT_FALSE(form->Timer1->Enabled());
    for (vcl::TControl* usable : std::initializer_list<vcl::TControl*>{
             form->Button2, form->eSelect, form->ePort, form->eSA, form->eRA})
        EXPECT_TRUE(usable->Enabled()) << usable->Name().ToUtf8();

    // The design caption is never what the operator sees.
    EXPECT_FALSE(watch.seen.isEmpty()) << "Button1 was never shown";
    EXPECT_EQ(watch.seen.count(u"Active"_qs), watch.seen.size())
        << watch.seen.join(u'|').toStdString();
}

TEST_P(StartupTest, OutputBoxesCannotBeClickedRightAfterStart)
{
    Launch();
    for (int k = 1; k <= 16; ++k) {
        auto* box = Box(k);
        Click(box);
        EXPECT_FALSE(box->Checked()) << k;
    }
    EXPECT_EQ(fake::Calls(), std::vector{fake::Init()});
    EXPECT_EQ(DOData, 0);
}

INSTANTIATE_TEST_SUITE_P(Open, StartupTest, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return NameOf(info.param); });

// --- Shut-down -------------------------------------------------------------

enum class CloseBy { WidgetClose, WindowSystemClose, ExitClicked };

std::string NameOf(CloseBy by)
{
    switch (by) {
    case CloseBy::WidgetClose:
        return "WidgetClose";
    case CloseBy::WindowSystemClose:
        return "WindowSystemClose";
    case CloseBy::ExitClicked:
        return "ExitClicked";
    }
    return "?";
}

class ShutdownTest : public PanelTest
{
protected:
    /// Asks the window to close as `by` says. The window system's close goes
    /// through the platform window, as the title bar's close button does.
    void RequestClose(CloseBy by)
    {
        switch (by) {
        case CloseBy::WidgetClose:
            form->Close();
            break;
        case CloseBy::WindowSystemClose:
            ASSERT_NE(Window()->windowHandle(), nullptr);
            Window()->windowHandle()->close();
            break;
        case CloseBy::ExitClicked:
            Click(u"Button2"_qs);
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
    EXPECT_EQ(timerOnAtDriverClose, false);

    // Later requests do not close the driver again: the ways above (which Qt
    // stops short once the platform window is gone), a close event delivered
    // to the form itself, and a close after the window was shown again.
    form->Close();
    Window()->windowHandle()->close();
    QCloseEvent again;
    QApplication::sendEvent(Window(), &again);
    form->Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Window()));
    RequestClose(by);
    EXPECT_EQ(fake::Calls(), (std::vector{fake::Init(), fake::Close()}));
}

INSTANTIATE_TEST_SUITE_P(Open, CloseAfterStartTest,
                         ::testing::Combine(::testing::ValuesIn(kStarts),
                                            ::testing::Values(CloseBy::WidgetClose,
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
    Click(u"Button1"_qs);
    ASSERT_TRUE(form->Timer1->Enabled());
    Click(u"CheckBox3"_qs);
    ASSERT_EQ(fake::CallsTo(Entry::SendSABoard).back(), fake::Send(0, 0, 0, 0x0004));
    ASSERT_TRUE(NextTick());
    WatchDriverClose();

    std::vector<fake::Call> expected = fake::Calls();
    expected.push_back(fake::Close());
    RequestClose(GetParam());
    EXPECT_EQ(fake::Calls(), expected);
    EXPECT_EQ(timerOnAtDriverClose, false);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_TRUE(form->Closed());
}

INSTANTIATE_TEST_SUITE_P(Polling, CloseWhilePollingTest,
                         ::testing::Values(CloseBy::WidgetClose, CloseBy::WindowSystemClose),
                         [](const auto& info) { return NameOf(info.param); });

TEST_F(ShutdownTest, ExitIsLockedWhilePolling)
{
    Launch();
    Click(u"Button1"_qs);
    ASSERT_EQ(support::Q(form->Button1->Caption()), u"Stop"_qs);
    Click(u"Button2"_qs);
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(form->Visible());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
}

} // namespace
