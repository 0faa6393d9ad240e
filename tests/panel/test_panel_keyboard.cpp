// The panel without a mouse, on both ports: keys go to the window as a
// keyboard sends them, and land on whatever has the focus.
#include "panel/Panel.h"
#include "vcl/Timer.h"

using fake::Entry;

namespace behaviour {
namespace {

class KeyboardTest : public Panel
{
protected:
    bool Polling() const { return form->Timer1->Enabled(); }
};

std::vector<std::string> OutputBoxes()
{
    std::vector<std::string> names;
    for (int k = 1; k <= 16; ++k)
        names.push_back(Panel::BoxName(k));
    return names;
}

// The window opens with the focus where the tab order starts; Tab then walks
// the enabled controls in the form's order and wraps, Shift+Tab steps back.
// While idle the output boxes are locked away; while polling the address
// selectors and Exit are.
TEST_F(KeyboardTest, TabFollowsTheFormsOrderOverTheEnabledControls)
{
    struct Mode
    {
        const char* name;
        std::vector<std::string> chain; // from Button1, before wrapping to it
    };
    std::vector<std::string> polling = {"Button1"};
    for (const std::string& box : OutputBoxes())
        polling.push_back(box);
    polling.push_back("eSelect");
    const Mode modes[] = {
        {"idle", {"Button1", "Button2", "eSelect", "ePort", "eSA", "eRA"}},
        {"polling", polling},
    };
    Launch();
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        ASSERT_EQ(Focused(), "Button1");
        std::vector<std::string> visited = {Focused()};
        for (std::size_t i = 1; i <= mode.chain.size(); ++i) {
            Press(Key::Tab);
            visited.push_back(Focused());
        }
        std::vector<std::string> expected = mode.chain;
        expected.push_back("Button1");
        EXPECT_EQ(visited, expected);
        Press(Key::Tab, kShift);
        EXPECT_EQ(Focused(), mode.chain.back());
        Press(Key::Tab);
        Press(Key::Space); // from idle to polling for the next mode
    }
}

// Each key, pressed on the focused start button, starts the panel (sending
// the output image twice) and, pressed again, stops it.
TEST_F(KeyboardTest, ReturnEnterAndSpaceOnButton1StartAndStop)
{
    const struct
    {
        const char* name;
        Key key;
    } keys[] = {
        {"Return", Key::Return},
        {"keypad Enter", Key::KeypadEnter},
        {"Space", Key::Space},
    };
    Launch();
    ASSERT_EQ(Focused(), "Button1");
    std::vector<fake::Call> sends;
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        Press(key.key);
        EXPECT_EQ(Text("Button1"), "Stop");
        EXPECT_TRUE(Polling());
        EXPECT_FALSE(Enabled("Button2"));
        sends.insert(sends.end(), 2, fake::Send(0, 0, 0, 0));
        EXPECT_EQ(Sends(), sends);

        Press(key.key);
        EXPECT_EQ(Text("Button1"), "Active");
        EXPECT_FALSE(Polling());
        EXPECT_TRUE(Enabled("Button2"));
        EXPECT_EQ(Sends(), sends);
        EXPECT_EQ(Focused(), "Button1");
    }
    EXPECT_EQ(fake::Calls().front(), fake::Init());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
}

// A key held down clicks once, however the platform sends its repeats: the
// panel must not flicker between start and stop at the keyboard's repeat
// rate. Then each key clicks again, once a press.
TEST_F(KeyboardTest, HoldingReturnOrSpaceOnButton1ClicksOnce)
{
    const struct
    {
        const char* name;
        Key key;
        Repeats how;
    } holds[] = {
        {"Return, repeats marked", Key::Return, Repeats::Marked},
        {"Space, repeats marked", Key::Space, Repeats::Marked},
        {"Return, repeats unmarked", Key::Return, Repeats::Unmarked},
        {"Space, repeats unmarked", Key::Space, Repeats::Unmarked},
        {"keypad Enter, repeats unmarked", Key::KeypadEnter, Repeats::Unmarked},
    };
    Launch();
    ASSERT_EQ(Focused(), "Button1");
    const std::vector<fake::Call> start(2, fake::Send(0, 0, 0, 0));
    bool polling = false;
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.name);
        fake::Reset();
        Hold(hold.key, 3, hold.how);
        polling = !polling;
        EXPECT_EQ(Text("Button1"), polling ? "Stop" : "Active");
        EXPECT_EQ(Sends(), polling ? start : std::vector<fake::Call>{});
    }
    fake::Reset();
    Press(Key::Return);
    EXPECT_EQ(Text("Button1"), "Active");
    Press(Key::Space);
    EXPECT_EQ(Text("Button1"), "Stop");
    EXPECT_EQ(Sends(), start);
}

// Without touching the mouse: start, tab to outputs 3 and 4 and back, Space
// on each. Every toggle sends the whole output word, as a click does.
TEST_F(KeyboardTest, SpaceTogglesTheFocusedOutputBoxAndSendsTheWholeWord)
{
    Launch();
    Press(Key::Space);
    ASSERT_TRUE(Polling());
    for (int i = 0; i < 3; ++i)
        Press(Key::Tab);
    ASSERT_EQ(Focused(), "CheckBox3");
    Press(Key::Space);
    Press(Key::Tab);
    ASSERT_EQ(Focused(), "CheckBox4");
    Press(Key::Space);
    Press(Key::Tab, kShift);
    Press(Key::Space);

    EXPECT_EQ(Sends(),
              (std::vector<fake::Call>{fake::Send(0, 0, 0, 0), fake::Send(0, 0, 0, 0),
                                       fake::Send(0, 0, 0, 0x0004), fake::Send(0, 0, 0, 0x000C),
                                       fake::Send(0, 0, 0, 0x0008)}));
    EXPECT_FALSE(Box(3)->Checked());
    EXPECT_TRUE(Box(4)->Checked());
    EXPECT_EQ(DOData, 0x0008);
}

TEST_F(KeyboardTest, ReturnOnExitClosesThePanelAndTheDriverOnce)
{
    Launch();
    Press(Key::Tab);
    ASSERT_EQ(Focused(), "Button2");
    Press(Key::Return);
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{fake::Init(), fake::Close()}));
}

} // namespace
} // namespace behaviour
