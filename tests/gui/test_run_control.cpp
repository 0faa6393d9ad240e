// Starting and stopping: the mode table, the image pushed at each start and
// the board taken from eSelect. Closing is the start-up test's.
#include "support/PanelTest.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <algorithm>
#include <cmath>
#include <vector>

using fake::Entry;
using fake::Send;

namespace {

// Every helper finds its control by object name on each call and keeps no pointer, so the tests
// compare the live widgets. The panel must have been launched before any helper is used.
class RunControlTest : public PanelTest
{
protected:
    // One button does both jobs, so the effect depends on the current mode. A test has to keep its
    // calls paired to know which mode it is in.
    void StartStop() { Click(u"Button1"_qs); }
    QString Caption() const { return Find<QAbstractButton>(u"Button1"_qs)->text(); }
    vcl::TTimer* Timer() const { return Find<vcl::TTimer>(u"Timer1"_qs); }

    /// Clicks into a closed combo box and moves down its list with the arrow key.
    void ArrowDownTo(const QString& name, const QString& entry)
    {
        auto* combo = Find<QComboBox>(name);
        Click(combo->lineEdit());
        // The bound on the index ends the loop at the last entry when the wanted one is not in the
        // list. The check below then fails, where the loop would otherwise never end.
        while (combo->currentText() != entry && combo->currentIndex() + 1 < combo->count())
            QTest::keyClick(combo, Qt::Key_Down);
        EXPECT_EQ(combo->currentText(), entry);
    }

    /// Whether the controls are as the mode table has them for that mode.
    void ExpectMode(bool polling)
    {
        SCOPED_TRACE(polling ? "polling" : "idle");
        EXPECT_EQ(Caption(), polling ? u"Stop"_qs : u"Active"_qs);
        EXPECT_EQ(Timer()->Enabled(), polling);
        // The interval must read 100 in both modes: starting and stopping switch the timer's
        // enabled state only.
        EXPECT_EQ(Timer()->Interval(), 100);
        // One row per control, with its expected state when idle and when polling. eSelect is open
        // in both modes and eTotal in neither, while Button2 and the address selectors are locked
        // exactly when GroupBox1 is open.
        const struct
        {
            const char* name;
            bool idle, polling;
        } table[] = {
            {"Button1", true, true}, {"Button2", true, false}, {"GroupBox1", false, true},
            {"ePort", true, false},  {"eSA", true, false},     {"eRA", true, false},
            {"eSelect", true, true}, {"eTotal", false, false},
        };
        for (const auto& row : table)
            EXPECT_EQ(Find(QString::fromUtf8(row.name))->isEnabled(),
                      polling ? row.polling : row.idle)
                << row.name;
    }
};

TEST_F(RunControlTest, ModeTableHoldsThroughStartsAndStops)
{
    Launch();
    ExpectMode(false);
    // The second round starts from a stopped panel, not a freshly launched one, so a state that
    // the stop failed to restore shows up here.
    for (int round = 0; round < 2; ++round) {
        StartStop();
        ExpectMode(true);
        StartStop();
        ExpectMode(false);
    }
}

TEST_F(RunControlTest, FirstStartSendsZeroTwiceBeforeAnythingElseChanges)
{
    Launch();
    // What each start send sees of the panel: still idle in every respect.
    std::vector<bool> idleAtSend;
    // The callback runs inside the driver call, while the start handler is still at work, so it
    // sees the controls as they stand at that moment. Checked after the click, they would already
    // show the polling mode.
    fake::SetOnCall([&](const fake::Call& call) {
        if (call.entry != Entry::SendSABoard)
            return;
        idleAtSend.push_back(
            Caption() == u"Active"_qs && !Timer()->Enabled() && Find(u"Button2"_qs)->isEnabled() &&
            !Find(u"GroupBox1"_qs)->isEnabled() && Find(u"ePort"_qs)->isEnabled() &&
            Find(u"eSA"_qs)->isEnabled() && Find(u"eRA"_qs)->isEnabled());
    });
    StartStop();
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{fake::Init(), Send(0, 0, 0, 0x0000),
                                                      Send(0, 0, 0, 0x0000)}));
    // Two entries, both true: the second send also comes before the caption, the timer or any lock
    // changes.
    EXPECT_EQ(idleAtSend, (std::vector<bool>{true, true}));
}

TEST_F(RunControlTest, StopMakesNoDriverCallAndEndsPolling)
{
    Launch();
    StartStop();
    ASSERT_TRUE(NextTick());
    // Counted after a tick has polled, so an equal count after the stop rules out both a last
    // receive and a send that clears the outputs.
    const std::size_t before = fake::Calls().size();
    StartStop();
    EXPECT_EQ(fake::Calls().size(), before);
    EXPECT_FALSE(Timer()->Enabled());
}

TEST_F(RunControlTest, BoardIsTheLow16BitsOfESelectAtStart)
{
    // 65538 is 0x10002, whose low 16 bits are 2; -1 keeps 0xFFFF, which is 65535; "$10" is
    // hexadecimal and gives 16.
    const struct
    {
        const char* text;
        uint16_t board;
    } cases[] = {{"2", 2}, {"65538", 2}, {"-1", 65535}, {"$10", 16}};
    Launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Enter(u"eSelect"_qs, QString::fromUtf8(c.text));
        fake::Reset();
        StartStop();
        Click(u"CheckBox2"_qs);
        ASSERT_TRUE(NextTick());
        // Unticking returns the word from 2 to 0. The panel is not relaunched between cases, so
        // the next start would otherwise send 2 where 0 is expected.
        Click(u"CheckBox2"_qs);
        StartStop();
        EXPECT_EQ(fake::CallsTo(Entry::SendSABoard),
                  (std::vector<fake::Call>{Send(c.board, 0, 0, 0), Send(c.board, 0, 0, 0),
                                           Send(c.board, 0, 0, 2), Send(c.board, 0, 0, 0)}));
        // How many receives there are depends on the ticks that fit in, so each is compared on its
        // own and the count is left open.
        for (const fake::Call& receive : fake::CallsTo(Entry::ReceiveRABoard))
            EXPECT_EQ(receive, fake::Receive(c.board, 0, 8));
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(RunControlTest, EditingTheBoardWhilePollingWaitsForTheNextStart)
{
    Launch();
    Enter(u"eSelect"_qs, u"2"_qs);
    StartStop();
    Enter(u"eSelect"_qs, u"5"_qs);
    fake::Reset();
    Click(u"CheckBox1"_qs);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard), (std::vector<fake::Call>{Send(2, 0, 0, 1)}));
    EXPECT_EQ(fake::CallsTo(Entry::ReceiveRABoard).back(), fake::Receive(2, 0, 8));
    StartStop();
    fake::Reset();
    StartStop();
    // CheckBox1 is still ticked, so the new board gets the image 1, not 0.
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{Send(5, 0, 0, 1), Send(5, 0, 0, 1)}));
}

TEST_F(RunControlTest, RejectedBoardNumberLeavesThePanelIdle)
{
    Launch();
    // A full start and stop on board 2 gives ActiveBoard a value to keep. A rejected text that
    // reset it to 0 would then be noticed.
    Enter(u"eSelect"_qs, u"2"_qs);
    StartStop();
    StartStop();
    for (const QString& text : {u"abc"_qs, u""_qs, u"2 "_qs}) {
        SCOPED_TRACE(text.toStdString());
        Enter(u"eSelect"_qs, text);
        fake::Reset();
        // Emptied for each text, so the comparison below demands exactly one box, quoting this
        // text.
        boxes.clear();
        StartStop();
        EXPECT_EQ(boxes, std::vector{ConversionError(text)});
        EXPECT_TRUE(fake::Calls().empty());
        ExpectMode(false);
        EXPECT_EQ(ActiveBoard, 2); // no call shows the board while idle
    }
    // A good number starts the panel as ever.
    Enter(u"eSelect"_qs, u"3"_qs);
    fake::Reset();
    StartStop();
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{Send(3, 0, 0, 0), Send(3, 0, 0, 0)}));
    ExpectMode(true);
}

TEST_F(RunControlTest, NewSendAddressGetsTheUnchangedImageTwice)
{
    Launch();
    StartStop();
    // Boxes 1 and 3 are bits 0 and 2: 1 + 4 = 0x0005. They are ticked while polling because the
    // outputs are locked when idle, and eSA is changed after the stop because it is locked when
    // polling.
    Click(u"CheckBox1"_qs);
    Click(u"CheckBox3"_qs);
    StartStop();
    ArrowDownTo(u"eSA"_qs, u"6"_qs);
    fake::Reset();
    StartStop();
    EXPECT_EQ(fake::Calls(),
              (std::vector<fake::Call>{Send(0, 0, 6, 0x0005), Send(0, 0, 6, 0x0005)}));
}

TEST_F(RunControlTest, WhilePollingExitAndSelectorsIgnoreTheOperator)
{
    Launch();
    StartStop();
    Click(u"Button2"_qs);
    QTest::keyClick(Find(u"Button2"_qs), Qt::Key_Space);
    for (const char* name : {"ePort", "eSA", "eRA"}) {
        auto* combo = Find<QComboBox>(QString::fromUtf8(name));
        const QString before = combo->currentText();
        Click(combo);
        // Four pixels in from the right edge aims at the arrow that opens the list, a different
        // target from the click before it.
        QTest::mouseClick(combo, Qt::LeftButton, {},
                          QPoint(combo->width() - 4, combo->height() / 2));
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClicks(combo, u"3"_qs);
        EXPECT_FALSE(combo->view()->isVisible()) << name;
        EXPECT_EQ(combo->currentText(), before) << name;
    }
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
    ExpectMode(true);
    // The addresses are as they were: a restart sends to port 0, address 0.
    StartStop();
    fake::Reset();
    StartStop();
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{Send(0, 0, 0, 0), Send(0, 0, 0, 0)}));
    EXPECT_EQ(PortNo, 0);
    EXPECT_EQ(SANo, 0);
    // Sends carry no receive address, so the restart above cannot show it and the variable is read
    // directly.
    EXPECT_EQ(RANo, 8);
}

// A locked control must not look usable: its text takes the style's
// disabled colour, not the colour the form gives enabled text.
TEST_F(RunControlTest, LockedControlsLookLockedAndUnlockedOnesDoNot)
{
    Launch();
    // Without a colour group, the palette answers for the widget's present state, so a disabled
    // widget yields its disabled colour. The helper below names the active group and gets the
    // enabled colour whatever the state.
    const auto textColour = [&](const char* name) {
        QWidget* widget = Find(QString::fromUtf8(name));
        const bool button = dynamic_cast<QAbstractButton*>(widget) != nullptr;
        return widget->palette().color(button ? QPalette::ButtonText : QPalette::Text);
    };
    const auto enabledColour = [&](const char* name) {
        QWidget* widget = Find(QString::fromUtf8(name));
        const bool button = dynamic_cast<QAbstractButton*>(widget) != nullptr;
        return widget->palette().color(QPalette::Active,
                                       button ? QPalette::ButtonText : QPalette::Text);
    };
    const char* lockedWhilePolling[] = {"Button2", "ePort", "eSA", "eRA"};
    for (const char* name : lockedWhilePolling)
        EXPECT_EQ(textColour(name), enabledColour(name)) << name << " while idle";
    // The outputs are locked the other way round from the selectors: when idle, not when polling.
    EXPECT_NE(textColour("CheckBox1"), enabledColour("CheckBox1")) << "outputs while idle";
    StartStop();
    for (const char* name : lockedWhilePolling)
        EXPECT_NE(textColour(name), enabledColour(name)) << name << " while polling";
    EXPECT_EQ(textColour("CheckBox1"), enabledColour("CheckBox1")) << "outputs while polling";

    // Locked is not invisible: the board count (always locked) and the locked
    // selectors stay readable on their coloured fields.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    // The panel must still be polling here, or the three selectors would be measured in their
    // enabled colours.
    for (const char* name : {"eTotal", "ePort", "eSA", "eRA"}) {
        QWidget* field = Find(QString::fromUtf8(name));
        const double text = luminance(field->palette().color(QPalette::Text));
        const double base = luminance(field->palette().color(QPalette::Base));
        // The ratio is 1 for equal colours and 1.05 / 0.05 = 21 for black on white. Taking the
        // larger value on top makes light text on dark count the same as dark on light.
        EXPECT_GE((std::max(text, base) + 0.05) / (std::min(text, base) + 0.05), 2.0) << name;
    }
}

} // namespace
