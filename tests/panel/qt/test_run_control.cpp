// Starting and stopping on the Qt port: what the operator cannot change while
// polling, tried on the combo boxes' own parts, and how locked controls look.
// The mode table, the image sent at each start and the board are the shared
// table's (panel/test_panel_run_control.cpp).
#include "panel/Modes.h"
#include "vcl/qt/Native.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <vector>

using fake::Entry;
using fake::Send;

namespace {

class RunControlTest : public behaviour::Panel
{
protected:
    void StartStop() { Click("Button1"); }
    /// The control's widget.
    QWidget* Find(const char* name) const
    {
        return vcl::qt::WidgetOf(Panel::Find<vcl::TControl>(name));
    }
};

TEST_F(RunControlTest, WhilePollingExitAndSelectorsIgnoreTheOperator)
{
    Launch();
    StartStop();
    Click("Button2");
    QTest::keyClick(Find("Button2"), Qt::Key_Space);
    for (const char* name : {"ePort", "eSA", "eRA"}) {
        auto* combo = qobject_cast<QComboBox*>(Find(name));
        ASSERT_NE(combo, nullptr) << name;
        const QString before = combo->currentText();
        Click(name);
        QTest::mouseClick(combo, Qt::LeftButton, {},
                          QPoint(combo->width() - 4, combo->height() / 2));
        QTest::keyClick(combo, Qt::Key_Down);
        QTest::keyClicks(combo, QStringLiteral("3"));
        EXPECT_FALSE(combo->view()->isVisible()) << name;
        EXPECT_EQ(combo->currentText(), before) << name;
    }
    EXPECT_FALSE(form->Closed());
    EXPECT_TRUE(fake::CallsTo(Entry::DriverClose).empty());
    behaviour::ExpectMode(*this, true);
    // The addresses are as they were: a restart sends to port 0, address 0.
    StartStop();
    fake::Reset();
    StartStop();
    EXPECT_EQ(fake::Calls(), (std::vector<fake::Call>{Send(0, 0, 0, 0), Send(0, 0, 0, 0)}));
    EXPECT_EQ(PortNo, 0);
    EXPECT_EQ(SANo, 0);
    EXPECT_EQ(RANo, 8);
}

// A locked control must not look usable: its text takes the style's
// disabled colour, not the colour the form gives enabled text.
TEST_F(RunControlTest, LockedControlsLookLockedAndUnlockedOnesDoNot)
{
    Launch();
    const auto textColour = [&](const char* name) {
        QWidget* widget = Find(name);
        const bool button = dynamic_cast<QAbstractButton*>(widget) != nullptr;
        return widget->palette().color(button ? QPalette::ButtonText : QPalette::Text);
    };
    const auto enabledColour = [&](const char* name) {
        QWidget* widget = Find(name);
        const bool button = dynamic_cast<QAbstractButton*>(widget) != nullptr;
        return widget->palette().color(QPalette::Active,
                                       button ? QPalette::ButtonText : QPalette::Text);
    };
    const char* lockedWhilePolling[] = {"Button2", "ePort", "eSA", "eRA"};
    for (const char* name : lockedWhilePolling)
        EXPECT_EQ(textColour(name), enabledColour(name)) << name << " while idle";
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
    for (const char* name : {"eTotal", "ePort", "eSA", "eRA"}) {
        QWidget* field = Find(name);
        const double text = luminance(field->palette().color(QPalette::Text));
        const double base = luminance(field->palette().color(QPalette::Base));
        EXPECT_GE((std::max(text, base) + 0.05) / (std::min(text, base) + 0.05), 2.0) << name;
    }
}

} // namespace
