// The Qt port's focus chain. Where Tab, Return, Enter and Space take the
// focus and what they do is the shared table's
// (panel/test_panel_keyboard.cpp).
#include "support/PanelTest.h"

namespace {

class KeyboardTest : public PanelTest
{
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

} // namespace
