// Input that arrives after the window has closed: clicks the window system
// queued while a handler was busy reach the form only after its close has
// run, and must never reach the driver, which the close has released.
#include "support/PanelTest.h"
#include "vcl/Timer.h"

#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

using fake::Entry;

namespace {

/// One event the window system queues: a left click on a control, or the
/// window manager's close.
struct Queued
{
    const char* click; // the control clicked; nullptr: the close
};

struct Case
{
    const char* name;
    std::vector<Queued> events;
};

const Case kCases[] = {
    {"StopExitActive", {{"Button1"}, {"Button2"}, {"Button1"}}},
    {"StopCloseActive", {{"Button1"}, {nullptr}, {"Button1"}}},
    {"CloseStopActive", {{nullptr}, {"Button1"}, {"Button1"}}},
    {"StopExitActiveOutput", {{"Button1"}, {"Button2"}, {"Button1"}, {"CheckBox1"}}},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ClosedFormTest : public PanelTest, public ::testing::WithParamInterface<Case>
{
protected:
    /// Queues the event as the platform does, for delivery once the event
    /// loop runs again.
    void Queue(const Queued& event)
    {
        QWindow* window = Window()->windowHandle();
        if (event.click == nullptr) {
            QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                window);
            return;
        }
        QWidget* control = Find(QString::fromUtf8(event.click));
        const QPointF local = control->mapTo(Window(), control->rect().center());
        const QPointF global = Window()->mapToGlobal(local);
        using Async = QWindowSystemInterface::AsynchronousDelivery;
        QWindowSystemInterface::handleMouseEvent<Async>(window, local, global, Qt::LeftButton,
                                                        Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<Async>(window, local, global, Qt::NoButton,
                                                        Qt::LeftButton, QEvent::MouseButtonRelease);
    }
};

// The events are queued during a receive, as they pile up while a slow board
// answers; they are handled in order once the tick returns.
TEST_P(ClosedFormTest, NothingQueuedBehindTheCloseReachesTheDriver)
{
    Launch();
    Click(u"Button1"_qs);
    ASSERT_TRUE(NextTick());
    bool queued = false;
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry != Entry::ReceiveRABoard || queued)
            return;
        queued = true;
        for (const Queued& event : GetParam().events)
            Queue(event);
    });
    ASSERT_TRUE(WaitFor([&] { return queued; }));
    ASSERT_TRUE(WaitFor([] { return QWindowSystemInterface::windowSystemEventsQueued() == 0; }));
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(form->Timer1->Enabled());
    ASSERT_FALSE(fake::Calls().empty());
    EXPECT_EQ(fake::Calls().back(), fake::Close());
    EXPECT_EQ(fake::CallsTo(Entry::DriverClose).size(), 1u);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Queued, ClosedFormTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
