// The operator at the panel, whichever port the suite is built on. The
// tables beside this file state a behaviour once and run on both: on the Qt
// port offscreen with QTest events (qt/QtPanel.cpp), on the Win32 port under
// Wine with real input through SendInput (win32/Win32Panel.cpp). Controls are
// named by their components' names; the driver is the recording fake, reset
// before and after each test; message boxes are recorded, not shown.
#pragma once

#include "fake/FakeQEL.h"
#include "panel/Boxes.h"
#include "panel/Unit1.h"
#include "support/Colours.h"
#include "vcl/Shape.h"
#include "vcl/StdCtrls.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace behaviour {

// The keys the tables press; the ports map them in this order.
enum class Key { Tab, Return, KeypadEnter, Space, Up, Down, Home, End, Backspace, A };
enum Modifiers { kNone = 0, kShift = 1, kCtrl = 2 };

class Panel : public ::testing::Test
{
public:
    Panel();
    ~Panel() override;
    void SetUp() override;
    void TearDown() override;

    /// Creates the form as the program does (FormCreate runs) and shows it,
    /// active, with the focus where the tab order starts.
    TForm1* Launch();

    // --- What the operator does, as real input ----------------------------
    /// A left click in the middle of the control.
    void Click(const std::string& name);
    void Click(int box) { Click(BoxName(box)); }
    /// A key pressed and released on whatever has the focus.
    void Press(Key key, int modifiers = kNone);
    /// How the platform sends a held key's repeats.
    enum class Repeats {
        /// Each marked a repeat: on Qt an up and a down flagged auto-repeat
        /// (X11's default), on Windows downs with the key's previous state
        /// down (what the system sends).
        Marked,
        /// Downs with nothing to tell them from a new press: on Qt downs not
        /// flagged auto-repeat, as X11 sends them once asked for repeats as
        /// downs; on Windows downs posted with the previous state up.
        Unmarked,
    };
    /// A key held down long enough to repeat `repeats` times, then let go.
    void Hold(Key key, int repeats, Repeats how = Repeats::Marked);
    /// A click into the text of an edit or combo box, which gives it the
    /// focus.
    void ClickText(const std::string& name);
    /// Types the text key by key on whatever has the focus.
    void Type(const std::string& text);
    /// Clicks into the text of an edit or combo box, selects all of it and
    /// types `text` over it; an empty text clears it with Backspace.
    void TypeOver(const std::string& name, const std::string& text);
    /// TypeOver, checking that the control then shows the text.
    void Enter(const std::string& name, const std::string& text);
    /// Clicks into the closed combo box's text and steps to the entry with
    /// the arrow keys.
    void ArrowTo(const std::string& name, const std::string& entry);
    /// Opens the combo box's list with its arrow button and clicks the entry.
    void ChooseFromList(const std::string& name, const std::string& entry);
    /// Presses a button without moving the focus where the port has a way:
    /// the Qt port's accessible press action, as a screen reader does; on
    /// the Win32 port a click, as a native button takes the focus however
    /// it is pressed.
    void PressKeepingFocus(const std::string& name);
    /// Whether PressKeepingFocus leaves the focus where it was on this port.
    static bool PressKeepsFocus();
    /// Selects the whole text of the field with the focus, with the keys
    /// the port's fields take for it.
    void SelectAllText();
    /// The window's own close, as the title bar's close button asks for it.
    void CloseFromWindowSystem();
    /// A close delivered to the form's window itself, past the window
    /// system: Qt's close event sent to the widget, WM_CLOSE sent to the
    /// window.
    void DeliverClose();
    /// Queues a click on the control (`name`), or the window's own close
    /// (nullptr), as the window system queues input while a handler is
    /// busy: delivered once the event loop runs again.
    void Queue(const char* name);
    /// Handles everything queued.
    void HandleQueued();

    // --- What the panel shows ---------------------------------------------
    /// A button's caption, an edit's or combo box's text.
    std::string Text(const std::string& name) const;
    /// Whether the control takes input, as the operator finds it: false
    /// inside a disabled group box too.
    bool Enabled(const std::string& name) const;
    /// The name of the control with the focus; a combo box's field counts
    /// as the combo box.
    std::string Focused() const;
    /// A combo box's selected entry (-1: none), where an entry stands, and
    /// how many it has.
    int Selected(const std::string& name) const;
    int EntryIndex(const std::string& name, const std::string& entry) const;
    int EntryCount(const std::string& name) const;
    /// Whether the form's window is shown, as the window system has it.
    bool Visible() const;

    // --- Time ---------------------------------------------------------------
    /// Waits for a receive of the poll timer that starts after this call;
    /// its handler has run when this returns true.
    bool NextTick();
    /// Handles events until `intervals` of the poll timer's intervals have
    /// passed, as the port's own timers count them.
    void LetIntervalsPass(int intervals);
    /// Handles events until `done` holds, at most 5 s.
    bool WaitFor(const std::function<bool()>& done);

    // --- The panel's state, the same on both ports ------------------------
    /// The component of that name, as class T.
    template <class T> T* Find(const std::string& name) const
    {
        auto* found = dynamic_cast<T*>(form->FindComponent(vcl::String::FromUtf8(name)));
        EXPECT_NE(found, nullptr) << "no " << name;
        return found;
    }
    static std::string BoxName(int k) { return "CheckBox" + std::to_string(k); }
    /// Output box k (1 to 16), which drives bit k - 1.
    vcl::TCheckBox* Box(int k) const { return Find<vcl::TCheckBox>(BoxName(k)); }
    /// Input indicator n (0 to 15), which shows bit n.
    vcl::TShape* Indicator(int n) const;
    /// The word the output boxes show: bit k - 1 for each ticked box k.
    std::uint16_t Ticked() const;
    /// The colours the 16 indicators show now.
    Colours Shown() const;
    static std::vector<fake::Call> Sends() { return fake::CallsTo(fake::Entry::SendSABoard); }
    static std::size_t Receives() { return fake::CallsTo(fake::Entry::ReceiveRABoard).size(); }

    TForm1* form = nullptr;
    std::vector<vcl::MessageBoxRequest> boxes;

private:
    struct Port; // what the port keeps per test
    std::unique_ptr<Port> port_;
    void StartPort();
    void StopPort();
};

} // namespace behaviour
