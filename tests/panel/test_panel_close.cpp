// Input that arrives after the window has closed, on both ports: clicks the
// window system queued while a handler was busy reach the form only after
// its close has run, and must never reach the driver, which the close has
// released.
#include "panel/Panel.h"
#include "vcl/Timer.h"

using fake::Entry;

namespace behaviour {
namespace {

/// One event the window system queues: a left click on a control, or the
/// window's own close (nullptr).
using Queued = const char*;

struct Case
{
    const char* name;
    std::vector<Queued> events;
};

const Case kCases[] = {
    {"StopExitActive", {"Button1", "Button2", "Button1"}},
    {"StopCloseActive", {"Button1", nullptr, "Button1"}},
    {"CloseStopActive", {nullptr, "Button1", "Button1"}},
    {"CloseCloseActive", {nullptr, nullptr, "Button1"}},
    {"StopExitActiveOutput", {"Button1", "Button2", "Button1", "CheckBox1"}},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.name;
}

class ClosedFormTest : public Panel, public ::testing::WithParamInterface<Case>
{
};

// The events are queued during a receive, as they pile up while a slow board
// answers; they are handled in order once the tick returns.
TEST_P(ClosedFormTest, NothingQueuedBehindTheCloseReachesTheDriver)
{
    Launch();
    Click("Button1");
    ASSERT_TRUE(NextTick());
    bool queued = false;
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry != Entry::ReceiveRABoard || queued)
            return;
        queued = true;
        for (Queued event : GetParam().events)
            Queue(event);
    });
    ASSERT_TRUE(WaitFor([&] { return queued; }));
    HandleQueued();

    EXPECT_TRUE(form->Closed());
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(form->Timer1->Enabled());
    ASSERT_FALSE(fake::Calls().empty());
    EXPECT_EQ(fake::Calls().back(), fake::Close());
    EXPECT_EQ(fake::CallsTo(Entry::DriverClose).size(), 1u);
    EXPECT_EQ(Sends().size(), 2u) << "nothing is written at or after the close";
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Queued, ClosedFormTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace behaviour
