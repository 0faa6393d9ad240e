// The Qt port's combo box on its own, with a list where completion
// matters. The selectors of the panel, operated with the mouse, the keys and
// typing, are the shared table's (panel/test_panel_selectors.cpp).
#include "support/Operate.h"
#include "support/QtText.h"
#include "vcl/qt/ComboBox.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using TComboBox = vcl::qt::ComboBox;

namespace {

// The combo box on its own, with a list where completion matters: typed text
// that the completion turns into an entry selects it, and the operator's
// cursor and the completed part stay as they were.
TEST(ComboBoxTriggers, CompletionThatReachesAnEntrySelectsIt)
{
    TComboBox combo(nullptr);
    combo.addItems({u"8"_qs, u"9"_qs, u"10"_qs, u"11"_qs, u"12"_qs});
    combo.setEditText(u"8"_qs);
    QSignalSpy selected(&combo, &TComboBox::entrySelected);
    QSignalSpy changed(&combo, &QComboBox::editTextChanged);
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&combo));
    operate::FocusText(&combo);
    QTest::keyClick(&combo, Qt::Key_A, Qt::ControlModifier);

    QTest::keyClicks(&combo, u"1"_qs);
    EXPECT_EQ(combo.lineEdit()->text(), u"10"_qs);
    EXPECT_EQ(combo.lineEdit()->selectedText(), u"0"_qs);
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(selected.count(), 1);

    QTest::keyClicks(&combo, u"2"_qs);
    EXPECT_EQ(combo.lineEdit()->text(), u"12"_qs);
    EXPECT_EQ(combo.currentIndex(), 4);
    EXPECT_EQ(selected.count(), 2);

    // Past every entry: shown, nothing selected.
    QTest::keyClicks(&combo, u"3"_qs);
    EXPECT_EQ(combo.lineEdit()->text(), u"123"_qs);
    EXPECT_EQ(selected.count(), 2);

    // Every change of the text was one change signal: "1", "10", "12", "123".
    EXPECT_EQ(changed.count(), 4);

    // The program's own text is no choice of the operator's.
    combo.setEditText(u"9"_qs);
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(changed.count(), 5);
}

} // namespace
