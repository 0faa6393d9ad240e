// What the operator does with the keyboard and mouse, as real QTest events
// on the widget itself, checked as the tests check them.
#pragma once

#include "support/Input.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace operate {

/// Presses the button through its accessible press action, as a screen
/// reader does: the focus stays where it was. Returns once the button has
/// been clicked.
inline void PressAsScreenReader(QAbstractButton* button)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(iface, nullptr);
    QAccessibleActionInterface* actions = iface->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    actions->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(clicked.count() > 0 || clicked.wait(5000))
        << button->objectName().toStdString() << " was never clicked";
}

/// Gives the widget the focus, as a click into its text does.
inline void FocusText(QWidget* widget)
{
    Click(TextField(widget));
    EXPECT_TRUE(widget->hasFocus()) << widget->objectName().toStdString() << " has no focus";
}

/// Clicks into the text and types `text` over all of it; an empty text
/// clears it.
inline void TypeOver(QWidget* widget, const QString& text)
{
    FocusText(widget);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        QTest::keyClick(widget, Qt::Key_Backspace);
    else
        QTest::keyClicks(widget, text);
}

} // namespace operate
