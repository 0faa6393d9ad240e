// The address selectors. ePort and eSA take their number when an entry of
// their list becomes the selected one; eRA on every change of its text. Each
// is operated as the operator does it: the mouse on the open list, the arrow
// keys on the closed box, or typing over the text.
#include "support/PanelTest.h"
#include "vcl/qt/ComboBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <vector>

using fake::Entry;
// The selectors are tested as the Qt port builds them.
using TComboBox = vcl::qt::ComboBox;

void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

enum class How { Mouse, Keys, Typed };

const char* Name(How how)
{
    switch (how) {
    case How::Mouse:
        return "mouse";
    case How::Keys:
        return "keys";
    case How::Typed:
        return "typed";
    }
    return "?";
}

/// Opens the list with the arrow button, moves onto the entry and clicks it.
void ChooseWithMouse(TComboBox* combo, const QString& entry)
{
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxArrow, combo);
    // The pointer goes to the button first: the list takes a click only
    // after the pointer has moved on from where the list was opened.
    QTest::mouseMove(combo, arrow.center());
    QTest::mouseClick(combo, Qt::LeftButton, {}, arrow.center());
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000));
    const int row = combo->findText(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    const QPoint at = list->visualRect(combo->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000));
    EXPECT_EQ(combo->currentText(), entry);
}

/// Steps the closed box to the entry with the arrow keys.
void ChooseWithKeys(TComboBox* combo, const QString& entry)
{
    operate::FocusText(combo);
    const int row = combo->findText(entry);
    ASSERT_GE(row, 0) << entry.toStdString();
    while (combo->currentIndex() != row)
        QTest::keyClick(combo, combo->currentIndex() < row ? Qt::Key_Down : Qt::Key_Up);
    EXPECT_EQ(combo->currentText(), entry);
}

void Operate(TComboBox* combo, How how, const QString& text)
{
    switch (how) {
    case How::Mouse:
        ChooseWithMouse(combo, text);
        break;
    case How::Keys:
        ChooseWithKeys(combo, text);
        break;
    case How::Typed:
        operate::TypeOver(combo, text);
        break;
    }
}

/// Port, send address and receive address as the driver gets them.
struct Addresses
{
    uint16_t port, sa, ra;
    bool operator==(const Addresses&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Addresses& a)
    {
        return out << "port " << a.port << ", SA " << a.sa << ", RA " << a.ra;
    }
};

class SelectorsTest : public PanelTest
{
protected:
    TComboBox* Combo(const char* name) const { return Find<TComboBox>(QString::fromUtf8(name)); }

    /// Starts, lets one tick poll, stops: the addresses the panel used. The
    /// button is pressed as a screen reader presses it, with no focus change,
    /// so that a text the selector has not taken yet is not taken on the
    /// focus leaving it: the sends must show the selection as it stood.
    Addresses Used()
    {
        fake::Reset();
        QWidget* const focused = QApplication::focusWidget();
        QWidget* focusAtSend = nullptr;
        bool sent = false;
        fake::SetOnCall([&](const fake::Call& call) {
            if (call.entry == Entry::SendSABoard && !sent) {
                sent = true;
                focusAtSend = QApplication::focusWidget();
            }
        });
        auto* button = Find<QAbstractButton>(u"Button1"_qs);
        operate::PressAsScreenReader(button);
        EXPECT_EQ(button->text(), u"Stop"_qs);
        EXPECT_TRUE(NextTick());
        operate::PressAsScreenReader(button);
        fake::SetOnCall(nullptr);
        EXPECT_EQ(focusAtSend, focused) << "the press moved the focus";
        const auto sends = fake::CallsTo(Entry::SendSABoard);
        const auto receives = fake::CallsTo(Entry::ReceiveRABoard);
        if (sends.empty() || receives.empty())
            return {};
        EXPECT_EQ(receives.front().port, sends.front().port);
        return {sends.front().port, sends.front().address, receives.front().address};
    }
};

TEST_F(SelectorsTest, StartUpTakesTheDesignAddresses)
{
    Launch();
    EXPECT_EQ(Used(), (Addresses{0, 0, 8}));
}

struct EntryCase
{
    const char* combo;
    How how;
    const char* entry;
    Addresses used;
    const char* before = nullptr; // chosen with the mouse first
};

void PrintTo(const EntryCase& c, std::ostream* out)
{
    *out << c.combo << " " << Name(c.how) << " '" << c.entry << "'";
    if (c.before)
        *out << " after '" << c.before << "'";
}

class EntryTest : public SelectorsTest, public testing::WithParamInterface<EntryCase>
{
};

TEST_P(EntryTest, PortAndSendAddressTakeAChosenOrTypedEntry)
{
    const EntryCase& c = GetParam();
    Launch();
    if (c.before)
        ChooseWithMouse(Combo(c.combo), QString::fromUtf8(c.before));
    Operate(Combo(c.combo), c.how, QString::fromUtf8(c.entry));
    EXPECT_EQ(Combo(c.combo)->currentText(), QString::fromUtf8(c.entry));
    EXPECT_EQ(Used(), c.used);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Choices, EntryTest,
                         testing::Values(EntryCase{"ePort", How::Mouse, "1", {1, 0, 8}},
                                         EntryCase{"ePort", How::Keys, "1", {1, 0, 8}},
                                         EntryCase{"ePort", How::Typed, "1", {1, 0, 8}},
                                         EntryCase{"eSA", How::Mouse, "6", {0, 6, 8}},
                                         EntryCase{"eSA", How::Keys, "3", {0, 3, 8}},
                                         EntryCase{"eSA", How::Typed, "7", {0, 7, 8}},
                                         // The first entry typed back.
                                         EntryCase{"ePort", How::Typed, "0", {0, 0, 8}, "1"},
                                         EntryCase{"eSA", How::Typed, "0", {0, 0, 8}, "6"}));

TEST_F(SelectorsTest, TypedTextThatIsNoEntryIsShownButNotUsed)
{
    Launch();
    ChooseWithMouse(Combo("ePort"), u"1"_qs);
    ChooseWithMouse(Combo("eSA"), u"6"_qs);
    // A number that is no entry, numbers the conversion would take, text it
    // would reject, nothing: none selects an entry, so none is converted, not
    // on Enter and not when the focus leaves. Nor does Enter add it to the list.
    for (const QString& text :
         {u"5"_qs, u"9"_qs, u"x0"_qs, u" 0"_qs, u"+0"_qs, u"abc"_qs, u""_qs}) {
        SCOPED_TRACE(text.toStdString());
        for (const char* name : {"ePort", "eSA"}) {
            TComboBox* combo = Combo(name);
            if (combo->findText(text) >= 0)
                continue; // "5" is an entry of eSA
            const int entries = combo->count();
            operate::TypeOver(combo, text);
            EXPECT_EQ(combo->currentText(), text) << name;
            QTest::keyClick(combo, Qt::Key_Return);
            EXPECT_EQ(combo->count(), entries) << name;
            QTest::keyClick(combo, Qt::Key_Tab);
            EXPECT_FALSE(combo->hasFocus()) << name;
            EXPECT_EQ(combo->currentText(), text) << name;
        }
        EXPECT_EQ(Used(), (Addresses{1, 6, 8}));
        EXPECT_TRUE(boxes.empty());
    }
}

struct ChangeCase
{
    How how;
    const char* text;  // chosen or typed
    const char* shown; // after the completion
    uint16_t ra;
    std::vector<const char*> rejected; // each change that the conversion refused
};

void PrintTo(const ChangeCase& c, std::ostream* out)
{
    *out << Name(c.how) << " '" << c.text << "'";
}

class ChangeTest : public SelectorsTest, public testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangeTest, ReceiveAddressTakesEveryChangeOfItsText)
{
    const ChangeCase& c = GetParam();
    Launch();
    Operate(Combo("eRA"), c.how, QString::fromUtf8(c.text));
    EXPECT_EQ(Combo("eRA")->currentText(), QString::fromUtf8(c.shown));
    std::vector<vcl::MessageBoxRequest> expected;
    for (const char* text : c.rejected)
        expected.push_back(ConversionError(QString::fromUtf8(text)));
    EXPECT_EQ(boxes, expected);
    // The panel stays idle and starts as ever, with the last good number.
    EXPECT_EQ(Find<QAbstractButton>(u"Button1"_qs)->text(), u"Active"_qs);
    EXPECT_EQ(Used(), (Addresses{0, 0, c.ra}));
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest,
                         testing::Values(ChangeCase{How::Mouse, "12", "12", 12, {}},
                                         ChangeCase{How::Keys, "9", "9", 9, {}},
                                         ChangeCase{How::Typed, "20", "20", 20, {}},
                                         // The completion makes "10" of a typed "1"; typing on
                                         // replaces the completed part.
                                         ChangeCase{How::Typed, "1", "10", 10, {}},
                                         ChangeCase{How::Typed, "13", "13", 13, {}},
                                         // "$" is converted on the way to "$A".
                                         ChangeCase{How::Typed, "$A", "$A", 10, {"$"}},
                                         ChangeCase{How::Typed, "20 ", "20 ", 20, {"20 "}},
                                         ChangeCase{How::Typed, "", "", 8, {""}},
                                         ChangeCase{
                                             How::Typed, "abc", "abc", 8, {"a", "ab", "abc"}}));

TEST_F(SelectorsTest, ReceiveAddressKeepsItsNumberThroughARejectedText)
{
    Launch();
    ChooseWithMouse(Combo("eRA"), u"14"_qs);
    operate::TypeOver(Combo("eRA"), u""_qs);
    EXPECT_EQ(boxes, std::vector{ConversionError(u""_qs)});
    EXPECT_EQ(Used(), (Addresses{0, 0, 14}));
    ChooseWithKeys(Combo("eRA"), u"15"_qs);
    EXPECT_EQ(Used(), (Addresses{0, 0, 15}));
}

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
