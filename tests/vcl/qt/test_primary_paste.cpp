// Text pasted with the middle button from the X primary selection into a
// selector: where it equals an entry of the list, that entry becomes the
// selected one, as if chosen from the list.
#include "support/PanelTest.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>

using fake::Entry;

namespace {

struct Case
{
    const char* selector;
    const char* pasted;
    int selected;       // the entry selected afterwards; -1: none
    fake::Call send;    // what a start sends with the addresses then in force
    fake::Call receive; // what a tick then reads
};

const Case kCases[] = {
    {"ePort", "1", 1, fake::Send(0, 1, 0, 0), fake::Receive(0, 1, 8)},
    {"eSA", "6", 6, fake::Send(0, 0, 6, 0), fake::Receive(0, 0, 8)},
    // Text that is no entry selects nothing: the address stays as it was.
    {"ePort", "2", -1, fake::Send(0, 0, 0, 0), fake::Receive(0, 0, 8)},
    {"eSA", "06", -1, fake::Send(0, 0, 0, 0), fake::Receive(0, 0, 8)},
};

void PrintTo(const Case& c, std::ostream* out)
{
    *out << c.selector << " <- \"" << c.pasted << '"';
}

class PrimaryPasteTest : public PanelTest, public ::testing::WithParamInterface<Case>
{
};

TEST_P(PrimaryPasteTest, PastedEntryIsSelected)
{
    const Case& c = GetParam();
    ASSERT_TRUE(QGuiApplication::clipboard()->supportsSelection());
    Launch();
    auto* combo = Find<QComboBox>(QString::fromUtf8(c.selector));
    QLineEdit* edit = combo->lineEdit();

    // The field emptied by the operator, then the selection pasted into it.
    operate::TypeOver(combo, QString());
    ASSERT_EQ(edit->text(), QString());
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted), QClipboard::Selection);
    ASSERT_TRUE(WaitFor([&] {
        return QGuiApplication::clipboard()->text(QClipboard::Selection) ==
               QString::fromUtf8(c.pasted);
    }));
    QTest::mouseClick(edit, Qt::MiddleButton, {}, edit->rect().center());
    ASSERT_EQ(edit->text(), QString::fromUtf8(c.pasted));
    if (c.selected >= 0) {
        EXPECT_EQ(combo->currentIndex(), c.selected);
    }

    fake::Reset();
    Click(u"Button1"_qs);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(fake::CallsTo(Entry::SendSABoard), (std::vector<fake::Call>{c.send, c.send}));
    EXPECT_EQ(fake::CallsTo(Entry::ReceiveRABoard).front(), c.receive);
    EXPECT_TRUE(boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Selectors, PrimaryPasteTest, ::testing::ValuesIn(kCases));

} // namespace
