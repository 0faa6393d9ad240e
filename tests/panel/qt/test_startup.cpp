// Start-up on the Qt port: the design caption of Button1 is never what the
// operator sees, whatever the driver's open answered. What the panel shows
// and how it closes is the shared table's (panel/test_panel_startup.cpp).
#include "panel/Starts.h"
#include "support/PanelTest.h"

#include <QApplication>
#include <QPushButton>

namespace {

using behaviour::StartCase;

/// Records Button1's caption whenever it is shown or painted.
class CaptionWatch : public QObject
{
public:
    QStringList seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Show || event->type() == QEvent::Paint) &&
            watched->objectName() == u"Button1"_qs) {
            if (auto* button = qobject_cast<QPushButton*>(watched))
                seen << button->text();
        }
        return false;
    }
};

class StartupTest : public PanelTest, public ::testing::WithParamInterface<StartCase>
{
};

TEST_P(StartupTest, ButtonOneNeverShowsItsDesignCaption)
{
    behaviour::OpenAs(GetParam());
    CaptionWatch watch;
    qApp->installEventFilter(&watch);
    Launch();
    qApp->removeEventFilter(&watch);
    EXPECT_FALSE(watch.seen.isEmpty()) << "Button1 was never shown";
    EXPECT_EQ(watch.seen.count(u"Active"_qs), watch.seen.size())
        << watch.seen.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Open, StartupTest, ::testing::ValuesIn(behaviour::kStarts),
                         [](const auto& info) { return behaviour::NameOf(info.param); });

} // namespace

// The window carries the program's icon, drawn from data/diodemo.svg, in the
// title bar's and the task bar's sizes.
TEST_F(PanelTest, TheWindowShowsTheProgramsIconInEverySize)
{
    Launch();
    const QList<QSize> sizes = Window()->windowIcon().availableSizes();
    for (int size : {16, 24, 32, 48, 64})
        EXPECT_TRUE(sizes.contains(QSize(size, size))) << size << " px";
}
