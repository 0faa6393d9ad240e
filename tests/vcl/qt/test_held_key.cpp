// A key held on a real X server: the server's own repeats reach the focused
// Active button, which clicks once. By default an X server sends each repeat
// as an up and a down; the toolkit can tell them from a new press only when
// both are already queued, so on a busy machine a held key would start and
// stop the panel at the repeat rate. The port asks for repeats as downs
// alone: no up reaches the button until the key is let go.
#include "support/PanelTest.h"

#include <QKeyEvent>
#include <QProcess>

namespace {

// The key events a widget gets, in order: true for a down.
class KeyLog : public QObject
{
public:
    std::vector<bool> events;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return)
                events.push_back(event->type() == QEvent::KeyPress);
        }
        return false;
    }
};

// The real keyboard's key, through the X server's test extension.
void Key(const char* action)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("/usr/bin/xdotool"),
                  {QString::fromLatin1(action), QStringLiteral("Return")});
    ASSERT_TRUE(xdotool.waitForFinished(10000));
    ASSERT_EQ(xdotool.exitCode(), 0) << xdotool.readAllStandardError().toStdString();
}

class HeldKeyTest : public PanelTest
{
};

TEST_F(HeldKeyTest, ReturnHeldOnActiveClicksItOnce)
{
    Launch();
    QWidget* button = Find(u"Button1"_qs);
    ASSERT_TRUE(WaitFor([&] { return button->hasFocus(); }));
    KeyLog log;
    button->installEventFilter(&log);

    Key("keydown");
    // Held until the server has repeated it three times.
    const bool repeated = QTest::qWaitFor([&] { return log.events.size() >= 4; }, 20000);
    Key("keyup");
    ASSERT_TRUE(repeated) << "the server repeated the key " << log.events.size() << " times";
    ASSERT_TRUE(WaitFor([&] { return !log.events.empty() && !log.events.back(); }));
    button->removeEventFilter(&log);

    std::vector<bool> downsThenUp(log.events.size() - 1, true);
    downsThenUp.push_back(false);
    EXPECT_EQ(log.events, downsThenUp);
    EXPECT_EQ(Find(u"Button1"_qs)->property("text").toString(), u"Stop"_qs);
    EXPECT_EQ(Sends(), std::vector<fake::Call>(2, fake::Send(0, 0, 0, 0)));
}

} // namespace
