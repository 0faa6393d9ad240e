// The operator on the Qt port: real QTest events, offscreen, on the widgets
// the port names after their components; keys go to the window and land on
// whatever has the focus, as a keyboard's do.
#include "panel/Panel.h"
#include "support/Operate.h"
#include "vcl/Timer.h"
#include "vcl/qt/Native.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

namespace behaviour {

struct Panel::Port
{
    // Connected after the form's own handler: a tick counted here has been
    // handled.
    std::unique_ptr<QSignalSpy> ticks;
};

namespace {

QWidget* WindowOf(TForm1* form)
{
    return vcl::qt::WidgetOf(form);
}

QWidget* Widget(TForm1* form, const std::string& name)
{
    QWidget* widget = WindowOf(form)->findChild<QWidget*>(QString::fromStdString(name));
    EXPECT_NE(widget, nullptr) << "no " << name;
    return widget;
}

QComboBox* Combo(TForm1* form, const std::string& name)
{
    auto* combo = qobject_cast<QComboBox*>(Widget(form, name));
    EXPECT_NE(combo, nullptr) << name << " is no combo box";
    return combo;
}

/// Qt's key for each Key, in the enumeration's order.
Qt::Key QtKey(Key key)
{
    static constexpr Qt::Key keys[] = {
        Qt::Key_Tab,  Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space,     Qt::Key_Up,
        Qt::Key_Down, Qt::Key_Home,   Qt::Key_End,   Qt::Key_Backspace, Qt::Key_A,
    };
    return keys[int(key)];
}

Qt::KeyboardModifiers QtModifiers(Key key, int modifiers)
{
    Qt::KeyboardModifiers qt;
    if (modifiers & kShift)
        qt |= Qt::ShiftModifier;
    if (modifiers & kCtrl)
        qt |= Qt::ControlModifier;
    if (key == Key::KeypadEnter)
        qt |= Qt::KeypadModifier;
    return qt;
}

} // namespace

Panel::Panel() = default;
Panel::~Panel() = default;

void Panel::StartPort()
{
    port_ = std::make_unique<Port>();
    QWidget* window = WindowOf(form);
    form->Show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    // Without a window manager nothing else gives the window the focus.
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    port_->ticks = std::make_unique<QSignalSpy>(vcl::qt::TimerOf(form->Timer1), &QTimer::timeout);
}

void Panel::StopPort()
{
    port_.reset();
}

void Panel::Click(const std::string& name)
{
    operate::Click(Widget(form, name));
}

void Panel::ClickText(const std::string& name)
{
    operate::FocusText(Widget(form, name));
}

void Panel::Press(Key key, int modifiers)
{
    // Shift+Tab is Qt's Backtab.
    const Qt::Key qt = key == Key::Tab && (modifiers & kShift) ? Qt::Key_Backtab : QtKey(key);
    QTest::keyClick(WindowOf(form)->windowHandle(), qt, QtModifiers(key, modifiers));
}

void Panel::Hold(Key key, int repeats, Repeats how)
{
    QWindow* window = WindowOf(form)->windowHandle();
    const Qt::Key qt = QtKey(key);
    const bool marked = how == Repeats::Marked;
    QTest::simulateEvent(window, true, qt, Qt::NoModifier, {}, false);
    for (int i = 0; i < repeats; ++i) {
        if (marked)
            QTest::simulateEvent(window, false, qt, Qt::NoModifier, {}, true);
        QTest::simulateEvent(window, true, qt, Qt::NoModifier, {}, marked);
    }
    QTest::simulateEvent(window, false, qt, Qt::NoModifier, {}, false);
}

void Panel::Type(const std::string& text)
{
    for (char c : text)
        QTest::keyClick(WindowOf(form)->windowHandle(), c);
}

void Panel::ChooseFromList(const std::string& name, const std::string& entry)
{
    QComboBox* combo = Combo(form, name);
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
    const int row = combo->findText(QString::fromStdString(entry));
    ASSERT_GE(row, 0) << entry;
    const QPoint at = list->visualRect(combo->model()->index(row, 0)).center();
    QTest::mouseMove(list->viewport(), at);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000));
    EXPECT_EQ(Text(name), entry);
}

void Panel::PressKeepingFocus(const std::string& name)
{
    auto* button = qobject_cast<QAbstractButton*>(Widget(form, name));
    ASSERT_NE(button, nullptr) << name << " is no button";
    operate::PressAsScreenReader(button);
}

// The accessible press action, a screen reader's, moves no focus.
bool Panel::PressKeepsFocus()
{
    return true;
}

void Panel::SelectAllText()
{
    Press(Key::A, kCtrl);
}

void Panel::CloseFromWindowSystem()
{
    // Through the platform window, as the title bar's close button does.
    QWindow* window = WindowOf(form)->windowHandle();
    ASSERT_NE(window, nullptr);
    window->close();
}

void Panel::DeliverClose()
{
    QCloseEvent close;
    QApplication::sendEvent(WindowOf(form), &close);
}

void Panel::Queue(const char* name)
{
    QWidget* window = WindowOf(form);
    QWindow* handle = window->windowHandle();
    using Async = QWindowSystemInterface::AsynchronousDelivery;
    if (name == nullptr) {
        QWindowSystemInterface::handleCloseEvent<Async>(handle);
        return;
    }
    QWidget* control = Widget(form, name);
    const QPointF local = control->mapTo(window, control->rect().center());
    const QPointF global = window->mapToGlobal(local);
    QWindowSystemInterface::handleMouseEvent<Async>(handle, local, global, Qt::LeftButton,
                                                    Qt::LeftButton, QEvent::MouseButtonPress);
    QWindowSystemInterface::handleMouseEvent<Async>(handle, local, global, Qt::NoButton,
                                                    Qt::LeftButton, QEvent::MouseButtonRelease);
}

void Panel::HandleQueued()
{
    ASSERT_TRUE(WaitFor([] { return QWindowSystemInterface::windowSystemEventsQueued() == 0; }));
    QCoreApplication::sendPostedEvents();
}

std::string Panel::Text(const std::string& name) const
{
    QWidget* widget = Widget(form, name);
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->text().toStdString();
    return operate::TextOf(widget).toStdString();
}

bool Panel::Enabled(const std::string& name) const
{
    return Widget(form, name)->isEnabled();
}

std::string Panel::Focused() const
{
    QWidget* widget = QApplication::focusWidget();
    while (widget != nullptr && widget->objectName().isEmpty())
        widget = widget->parentWidget();
    return widget != nullptr ? widget->objectName().toStdString() : "(none)";
}

int Panel::Selected(const std::string& name) const
{
    return Combo(form, name)->currentIndex();
}

int Panel::EntryIndex(const std::string& name, const std::string& entry) const
{
    return Combo(form, name)->findText(QString::fromStdString(entry));
}

int Panel::EntryCount(const std::string& name) const
{
    return Combo(form, name)->count();
}

bool Panel::Visible() const
{
    return WindowOf(form)->isVisible();
}

bool Panel::NextTick()
{
    const auto ticks = port_->ticks->count();
    const std::size_t receives = Receives();
    return WaitFor([&] { return port_->ticks->count() > ticks; }) && Receives() > receives;
}

void Panel::LetIntervalsPass(int intervals)
{
    // A probe of the same interval and precision: Qt fires due timers in the
    // order they fall due, so a poll timer that had kept running would tick
    // before each of the probe's timeouts.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    int passed = 0;
    QObject::connect(&probe, &QTimer::timeout, [&] { ++passed; });
    probe.start(form->Timer1->Interval());
    ASSERT_TRUE(WaitFor([&] { return passed >= intervals; }));
}

bool Panel::WaitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 5000);
}

} // namespace behaviour
