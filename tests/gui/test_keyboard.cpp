// The panel without a mouse: keys go to the window as a keyboard sends them,
// and land on whatever has the focus.
#include "support/PanelTest.h"
#include "vcl/Timer.h"

#include <QApplication>
#include <QWindow>

using fake::Entry;

namespace {

class KeyboardTest : public PanelTest
{
protected:
    /// The object name of the focused control; an editable combo box's inner
    /// field counts as the combo box.
    static QString Focused()
    {
        QWidget* widget = QApplication::focusWidget();
        while (widget != nullptr && widget->objectName().isEmpty())
            widget = widget->parentWidget();
        return widget != nullptr ? widget->objectName() : QString();
    }

    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window()->windowHandle(), key, modifiers);
    }

    /// A key held down long enough to repeat, then let go.
    void Hold(Qt::Key key, int repeats)
    {
        QWindow* window = Window()->windowHandle();
        QTest::simulateEvent(window, true, key, Qt::NoModifier, {}, false);
        for (int i = 0; i < repeats; ++i) {
            QTest::simulateEvent(window, false, key, Qt::NoModifier, {}, true);
            QTest::simulateEvent(window, true, key, Qt::NoModifier, {}, true);
        }
        QTest::simulateEvent(window, false, key, Qt::NoModifier, {}, false);
    }

    bool Polling() const { return form->Timer1->Enabled(); }
};

QStringList OutputBoxes()
{
    QStringList names;
    for (int k = 1; k <= 16; ++k)
        names << u"CheckBox"_qs + vcl::IntToStr(k);
    return names;
}

// Qt's focus chain holds every control that takes Tab, enabled or not, in
// the tab order within each parent, entering a group box where it stands.
TEST_F(KeyboardTest, FocusChainFollowsEachParentsOrder)
{
    Launch();
    QStringList chain;
    QWidget* start = Find(u"Button1"_qs);
    QWidget* widget = start;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) &&
            form->FindComponent(support::V(widget->objectName())))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != start);
    const QStringList expected =
        QStringList{u"Button1"_qs, u"Button2"_qs} + OutputBoxes() +
        QStringList{u"eTotal"_qs, u"eSelect"_qs, u"ePort"_qs, u"eSA"_qs, u"eRA"_qs};
    EXPECT_EQ(chain, expected);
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
        QStringList chain; // from Button1, before wrapping to it
    };
    const Mode modes[] = {
        {"idle", {u"Button1"_qs, u"Button2"_qs, u"eSelect"_qs, u"ePort"_qs, u"eSA"_qs, u"eRA"_qs}},
        {"polling", QStringList{u"Button1"_qs} + OutputBoxes() + QStringList{u"eSelect"_qs}},
    };
    Launch();
    EXPECT_EQ(Focused(), u"Button1"_qs);
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        ASSERT_EQ(Focused(), u"Button1"_qs);
        QStringList visited{Focused()};
        for (qsizetype i = 1; i <= mode.chain.size(); ++i) {
            Press(Qt::Key_Tab);
            visited << Focused();
        }
        EXPECT_EQ(visited, mode.chain + QStringList{u"Button1"_qs});
        Press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(Focused(), mode.chain.last());
        Press(Qt::Key_Tab);
        Press(Qt::Key_Space); // from idle to polling for the next mode
    }
}

// Each key, pressed on the focused start button, starts the panel (sending
// the output image twice) and, pressed again, stops it.
TEST_F(KeyboardTest, ReturnEnterAndSpaceOnButton1StartAndStop)
{
    struct Key
    {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Key keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
        {"Space", Qt::Key_Space, Qt::NoModifier},
    };
    Launch();
    auto* button = Find<QPushButton>(u"Button1"_qs);
    auto* exit = Find(u"Button2"_qs);
    ASSERT_EQ(Focused(), u"Button1"_qs);
    std::vector<fake::Call> sends;
    for (const Key& key : keys) {
        SCOPED_TRACE(key.name);
        Press(key.key, key.modifiers);
        EXPECT_EQ(button->text(), u"Stop"_qs);
        EXPECT_TRUE(Polling());
        EXPECT_FALSE(exit->isEnabled());
        sends.insert(sends.end(), 2, fake::Send(0, 0, 0, 0));
        EXPECT_EQ(Sends(), sends);

        Press(key.key, key.modifiers);
        EXPECT_EQ(button->text(), u"Active"_qs);
        EXPECT_FALSE(Polling());
        EXPECT_TRUE(exit->isEnabled());
        EXPECT_EQ(Sends(), sends);
        EXPECT_EQ(Focused(), u"Button1"_qs);
    }
    EXPECT_EQ(fake::Calls().front(), fake::Init());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
}

// A key held down clicks once: the panel must not flicker
// between start and stop at the keyboard's repeat rate.
TEST_F(KeyboardTest, HoldingReturnOrSpaceOnButton1ClicksOnce)
{
    Launch();
    auto* button = Find<QPushButton>(u"Button1"_qs);
    ASSERT_EQ(Focused(), u"Button1"_qs);
    const std::vector<fake::Call> start(2, fake::Send(0, 0, 0, 0));

    Hold(Qt::Key_Return, 3);
    EXPECT_EQ(button->text(), u"Stop"_qs);
    EXPECT_EQ(Sends(), start);

    Hold(Qt::Key_Space, 3);
    EXPECT_EQ(button->text(), u"Active"_qs);
    EXPECT_EQ(Sends(), start);
}

// Without touching the mouse: start, tab to outputs 2 and 3 and back, Space
// on each. Every toggle sends the whole output word, as a click does.
TEST_F(KeyboardTest, SpaceTogglesTheFocusedOutputBoxAndSendsTheWholeWord)
{
    Launch();
    Press(Qt::Key_Space);
    ASSERT_TRUE(Polling());
    for (int i = 0; i < 3; ++i)
        Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), u"CheckBox3"_qs);
    Press(Qt::Key_Space);
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), u"CheckBox4"_qs);
    Press(Qt::Key_Space);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    Press(Qt::Key_Space);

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
    Press(Qt::Key_Tab);
    ASSERT_EQ(Focused(), u"Button2"_qs);
    Press(Qt::Key_Return);
    EXPECT_TRUE(form->Closed());
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{fake::Init(), fake::Close()}));
}

} // namespace
