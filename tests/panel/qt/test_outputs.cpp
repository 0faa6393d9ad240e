// The output boxes on the Qt port: Space delivered to a locked box itself
// drives nothing (on Windows a disabled window never has the keyboard). The
// boxes' clicks, keys and images are the shared table's
// (panel/test_panel_outputs.cpp).
#include "panel/Panel.h"
#include "vcl/qt/Native.h"

#include <QTest>

namespace {

class OutputsTest : public behaviour::Panel
{
};

TEST_F(OutputsTest, IdlePanelIgnoresSpaceOnTheBoxes)
{
    Launch();
    auto spaceOnAll = [&] {
        for (int k = 1; k <= 16; ++k)
            QTest::keyClick(vcl::qt::WidgetOf(Box(k)), Qt::Key_Space);
    };
    spaceOnAll(); // right after start-up
    Click("Button1");
    Click(2);
    Click("Button1");
    spaceOnAll(); // after a stop
    EXPECT_EQ(Ticked(), 0x0002);
    EXPECT_EQ(Sends(), (std::vector<fake::Call>{fake::Send(0, 0, 0, 0), fake::Send(0, 0, 0, 0),
                                                fake::Send(0, 0, 0, 0x0002)}));
}

} // namespace
