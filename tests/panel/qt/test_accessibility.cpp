// What a screen reader learns of the panel through Qt's accessibility: the
// name and role of every control, the checked state of the outputs and what
// the colour of each input indicator means. What reaches a reader over the
// desktop's bus is checked in vcl/qt/screenreader/.
#include "support/PanelTest.h"
#include "vcl/qt/Shape.h"

#include <QAccessible>
#include <QtGui/private/qguiapplication_p.h>
#include <QtGui/qpa/qplatformaccessibility.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <array>

using fake::Entry;

namespace {

QAccessibleInterface* Accessible(QWidget* widget)
{
    if (widget == nullptr)
        return nullptr;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    EXPECT_NE(iface, nullptr) << "no interface for " << widget->objectName().toStdString();
    return iface;
}

/// What a screen reader hears when an indicator changes: its name, and its
/// new description or checked state.
struct Heard
{
    QString name;
    QString value; // the description, or "checked"/"unchecked"
    bool operator==(const Heard&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Heard& heard)
    {
        return out << heard.name.toStdString() << ": " << heard.value.toStdString();
    }
};

/// A screen reader listening while it lives. The offscreen platform keeps
/// accessibility off until its platform side reports a listener; the shapes'
/// events are then recorded instead of sent anywhere.
class ScreenReader
{
public:
    ScreenReader()
    {
        listening_ = this;
        QAccessible::installUpdateHandler(&Hear);
        Platform()->setActive(true);
    }
    ~ScreenReader()
    {
        Platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        listening_ = nullptr;
    }
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    std::vector<Heard> heard;

private:
    static QPlatformAccessibility* Platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    static void Hear(QAccessibleEvent* event)
    {
        if (qobject_cast<vcl::qt::Shape*>(event->object()) == nullptr)
            return;
        QAccessibleInterface* iface = event->accessibleInterface();
        const QString name = iface->text(QAccessible::Name);
        switch (event->type()) {
        case QAccessible::DescriptionChanged:
            listening_->heard.push_back({name, iface->text(QAccessible::Description)});
            break;
        case QAccessible::StateChanged:
            if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().checked)
                listening_->heard.push_back(
                    {name, iface->state().checked ? u"checked"_qs : u"unchecked"_qs});
            break;
        case QAccessible::ValueChanged:
            // From a node without a value interface the desktop's bridge
            // drops it, with a warning.
            listening_->heard.push_back({name, u"value changed"_qs});
            break;
        default:
            break;
        }
    }
    static inline ScreenReader* listening_ = nullptr;
};

using Values = std::array<QString, 16>;

/// What a reader makes of `word` read without error: "on" for each 1 bit.
Values ValuesOf(std::uint16_t word)
{
    Values values;
    for (int n = 0; n < 16; ++n)
        values[n] = ((word >> n) & 1) ? u"on"_qs : u"off"_qs;
    return values;
}

Values AllOf(const QString& value)
{
    Values values;
    values.fill(value);
    return values;
}

class AccessibilityTest : public PanelTest
{
protected:
    /// Each indicator's description, checking that its checked state says
    /// the same and that nothing the user does can change it.
    Values Read() const
    {
        Values values;
        for (int n = 0; n < 16; ++n) {
            QAccessibleInterface* iface = Accessible(W(Indicator(n)));
            values[n] = iface->text(QAccessible::Description);
            EXPECT_EQ(iface->text(QAccessible::Value), values[n]) << n;
            const QAccessible::State state = iface->state();
            EXPECT_TRUE(state.checkable && state.readOnly && !state.focusable) << n;
            EXPECT_EQ(state.checked, values[n] == u"on"_qs) << n;
        }
        return values;
    }
};

// A combo box is the one exception Qt makes: on Unix it reads the text in
// the field as the name and leaves the purpose to the label relation; other
// platforms read the accessible name.
TEST_F(AccessibilityTest, EveryControlTheOperatorUsesHasANameAndRole)
{
    struct Control
    {
        QString object;
        QAccessible::Role role;
        QString name;
        QString label{}; // the label the control is reported to be labelled by
    };
    std::vector<Control> controls = {
        {u"Button1"_qs, QAccessible::Button, u"Active"_qs},
        {u"Button2"_qs, QAccessible::Button, u"Exit"_qs},
        {u"eTotal"_qs, QAccessible::EditableText, u"TotalBoard"_qs, u"Label1"_qs},
        {u"eSelect"_qs, QAccessible::EditableText, u"ActiveBoard"_qs, u"Label8"_qs},
        {u"ePort"_qs, QAccessible::ComboBox, u"Port"_qs, u"Port"_qs},
        {u"eSA"_qs, QAccessible::ComboBox, u"SAn"_qs, u"Label7"_qs},
        {u"eRA"_qs, QAccessible::ComboBox, u"RAn"_qs, u"Label2"_qs},
    };
    for (int t = 0; t < 16; ++t) {
        const QString digit = support::Q(vcl::IntToHex(std::uint32_t(t), 1));
        controls.push_back(
            {u"CheckBox"_qs + vcl::IntToStr(t + 1), QAccessible::CheckBox, u"Output "_qs + digit});
        controls.push_back({u"spIn"_qs + vcl::IntToHex(std::uint32_t(t), 2), QAccessible::CheckBox,
                            u"Input "_qs + digit});
    }
    Launch();
    for (const Control& control : controls) {
        SCOPED_TRACE(control.object.toStdString());
        QWidget* widget = Find(control.object);
        QAccessibleInterface* iface = Accessible(widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), control.role);
        EXPECT_FALSE(iface->state().invisible);
        if (control.role == QAccessible::ComboBox)
            EXPECT_EQ(widget->accessibleName(), control.name);
        else
            EXPECT_EQ(iface->text(QAccessible::Name), control.name);
        if (!control.label.isEmpty()) {
            QAccessibleInterface* label = Accessible(Find(control.label));
            QStringList labelledBy;
            for (const auto& [other, relation] : iface->relations(QAccessible::Label))
                labelledBy << other->text(QAccessible::Name);
            EXPECT_TRUE(labelledBy.contains(label->text(QAccessible::Name)))
                << labelledBy.join(u" | "_qs).toStdString();
        }
    }
}

// The grey circle under each indicator only draws its rim: a reader that
// listed it would announce the group's caption sixteen more times.
TEST_F(AccessibilityTest, ShadowCirclesAreKeptFromTheScreenReader)
{
    Launch();
    QAccessibleInterface* group = Accessible(Find(u"GroupBox2"_qs));
    ASSERT_NE(group, nullptr);
    QStringList children;
    for (int i = 0; i < group->childCount(); ++i) {
        EXPECT_EQ(group->indexOfChild(group->child(i)), i);
        children << group->child(i)->object()->objectName();
    }
    for (int t = 0; t < 16; ++t) {
        const QString name = u"Shape"_qs + vcl::IntToStr(2 * t + 1);
        SCOPED_TRACE(name.toStdString());
        QAccessibleInterface* iface = Accessible(Find(name));
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(iface->state().invisible);
        EXPECT_TRUE(iface->text(QAccessible::Description).isEmpty());
        EXPECT_EQ(group->indexOfChild(iface), -1);
        EXPECT_FALSE(children.contains(name));
        EXPECT_TRUE(children.contains(u"spIn"_qs + vcl::IntToHex(std::uint32_t(t), 2)));
    }
    EXPECT_EQ(group->text(QAccessible::Name), u" Digital Input Status "_qs);
    EXPECT_EQ(group->role(), QAccessible::Grouping);
}

// Read-only to a reader exactly while the mouse cannot change it.
TEST_F(AccessibilityTest, DisabledFieldIsReadOnly)
{
    Launch();
    QWidget* total = Find(u"eTotal"_qs);
    QAccessibleInterface* iface = Accessible(total);
    ASSERT_NE(iface, nullptr);
    EXPECT_TRUE(iface->state().readOnly);
    total->setEnabled(true);
    EXPECT_FALSE(iface->state().readOnly);
    EXPECT_FALSE(Accessible(Find(u"eSelect"_qs))->state().readOnly);
}

TEST_F(AccessibilityTest, OutputBoxReadsAsCheckedWhileTicked)
{
    Launch();
    Click(u"Button1"_qs);
    QAccessibleInterface* box = Accessible(Find(u"CheckBox3"_qs));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->state().checkable);
    EXPECT_FALSE(box->state().checked);
    Click(u"CheckBox3"_qs);
    EXPECT_TRUE(box->state().checked);
    Click(u"CheckBox3"_qs);
    EXPECT_FALSE(box->state().checked);
}

// A screen reader ticks a box through its toggle action, not a click: the
// board must get the word the box now shows, or the box lies.
TEST_F(AccessibilityTest, OutputBoxToggledByScreenReaderSendsTheWord)
{
    Launch();
    Click(u"Button1"_qs);
    QAccessibleInterface* box = Accessible(Find(u"CheckBox3"_qs));
    ASSERT_NE(box, nullptr);
    QAccessibleActionInterface* actions = box->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    fake::Reset();
    actions->doAction(QAccessibleActionInterface::toggleAction());
    actions->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_EQ(fake::Calls(),
              (std::vector<fake::Call>{fake::Send(0, 0, 0, 0x0004), fake::Send(0, 0, 0, 0x0000)}));
}

// On one running panel, each row is read by a tick of its own: the value
// must follow the colour each tick paints, whatever the tick before it did.
TEST_F(AccessibilityTest, IndicatorValueSaysWhatItsColourMeans)
{
    struct Reading
    {
        const char* what;
        std::uint16_t status;
        std::uint16_t word;
        Values values;
    };
    const Reading readings[] = {
        {"word 0x8001", 0, 0x8001, ValuesOf(0x8001)},
        {"failed receive", 1, 0x8001, AllOf(u"no reading"_qs)},
        {"word 0x7FFE", 0, 0x7FFE, ValuesOf(0x7FFE)},
        {"word 0", 0, 0x0000, ValuesOf(0)},
    };
    Launch();
    EXPECT_EQ(Read(), AllOf(u"off"_qs)) << "before the first reading";
    Click(u"Button1"_qs);
    for (const Reading& reading : readings) {
        SCOPED_TRACE(reading.what);
        fake::Driver().receiveStatus = reading.status;
        fake::Driver().inputWord = reading.word;
        ASSERT_TRUE(NextTick());
        EXPECT_EQ(Read(), reading.values);
    }
}

// A reader that has read the indicators hears each one that changes, once,
// with its new description, and the state of each that lit or went out;
// ticks that change nothing say nothing.
TEST_F(AccessibilityTest, ScreenReaderHearsEachIndicatorThatChangesOnce)
{
    ScreenReader reader;
    Launch();
    Read(); // as a reader does when it reads out the window
    fake::Driver().inputWord = 0x0001;
    Click(u"Button1"_qs);
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(reader.heard,
              (std::vector<Heard>{{u"Input 0"_qs, u"checked"_qs}, {u"Input 0"_qs, u"on"_qs}}));

    reader.heard.clear();
    ASSERT_TRUE(NextTick());
    EXPECT_TRUE(reader.heard.empty());

    fake::Driver().inputWord = 0x8000;
    ASSERT_TRUE(NextTick());
    EXPECT_EQ(reader.heard, (std::vector<Heard>{{u"Input 0"_qs, u"unchecked"_qs},
                                                {u"Input 0"_qs, u"off"_qs},
                                                {u"Input F"_qs, u"checked"_qs},
                                                {u"Input F"_qs, u"on"_qs}}));

    reader.heard.clear();
    fake::Driver().receiveStatus = 1;
    ASSERT_TRUE(NextTick());
    std::vector<Heard> unread;
    for (int t = 0; t < 16; ++t) {
        const QString name = u"Input "_qs + vcl::IntToHex(std::uint32_t(t), 1);
        if (t == 15)
            unread.push_back({name, u"unchecked"_qs});
        unread.push_back({name, u"no reading"_qs});
    }
    EXPECT_EQ(reader.heard, unread);
}

} // namespace
