// The Qt port's controls, window and timer (vcl/Port.h): each a Qt widget set
// up from its description, its signals reported to the shared control.
#include "vcl/qt/Peers.h"

#include "vcl/ComboBox.h"
#include "vcl/FormDescription.h"
#include "vcl/Forms.h"
#include "vcl/Shape.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"
#include "vcl/qt/ComboBox.h"
#include "vcl/qt/Fonts.h"
#include "vcl/qt/FormWidget.h"
#include "vcl/qt/Shape.h"
#include "vcl/qt/ShapeAccessible.h"
#include "vcl/qt/StdCtrls.h"

#include <QApplication>
#include <QPalette>
#include <QSignalBlocker>
#include <QTimer>
#include <stdexcept>

namespace vcl::qt {

namespace {

// A control's text keeps the style's disabled colour, so that a locked button
// or selector looks locked, unless its control keeps its look.
void ApplyFont(QWidget& widget, const FontDescription& font, bool keepsLook = false)
{
    widget.setFont(MakeFont(font));
    // This is a copy of the widget's palette, so nothing changes until it is set again below.
    // Starting from the current one keeps the colours this function does not touch.
    QPalette palette = widget.palette();
    const QColor color = ToQColor(font.color);
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        if (keepsLook) {
            // Without a colour group, setColor covers Disabled as well as Active and Inactive; the
            // other branch leaves Disabled out, so the mid grey set by Application::Initialize can
            // still show there.
            palette.setColor(role, color);
        } else {
            palette.setColor(QPalette::Active, role, color);
            palette.setColor(QPalette::Inactive, role, color);
        }
    }
    widget.setPalette(palette);
}

// A window's colour fills its background; an edit's colour is its field.
void ApplyColor(QWidget& widget, TColor color)
{
    QPalette palette = widget.palette();
    const bool field = qobject_cast<QLineEdit*>(&widget) != nullptr ||
                       qobject_cast<QComboBox*>(&widget) != nullptr;
    palette.setColor(field ? QPalette::Base : QPalette::Window, ToQColor(color));
    widget.setPalette(palette);
    // Qt does not paint a plain child widget's Window colour by itself, so without the automatic
    // fill the colour set above could stay unseen. A field paints its own Base.
    if (!field)
        widget.setAutoFillBackground(true);
}

// What every widget takes from its description, whatever its class.
void Place(QWidget& widget, const TControl& control, const ComponentDescription& c)
{
    widget.setGeometry(c.bounds.Left, c.bounds.Top, c.bounds.Width, c.bounds.Height);
    if (c.font)
        ApplyFont(widget, *c.font, control.KeepsLookWhenDisabled());
    if (c.color)
        ApplyColor(widget, *c.color);
    widget.setEnabled(control.NativeEnabled());
    if (!c.accessibleName.IsEmpty())
        widget.setAccessibleName(ToQString(c.accessibleName));
    // A negative tab order takes the widget out of clicking and tabbing focus alike, and
    // FormWindow::SetTabOrder later skips it by this same policy.
    if (c.tabOrder < 0)
        widget.setFocusPolicy(Qt::NoFocus);
}

class ButtonPeer
    : public TextPeer<QAbstractButton, &QAbstractButton::text, &QAbstractButton::setText>
{
public:
    using TextPeer::TextPeer;
};

class LabelPeer : public TextPeer<QLabel, &QLabel::text, &QLabel::setText>
{
public:
    using TextPeer::TextPeer;
};

class GroupBoxPeer : public TextPeer<QGroupBox, &QGroupBox::title, &QGroupBox::setTitle>
{
public:
    using TextPeer::TextPeer;
};

class CheckBoxPeer : public ButtonPeer
{
public:
    using ButtonPeer::ButtonPeer;
    bool Checked() const override { return Widget() && Typed()->isChecked(); }
    void SetChecked(bool checked) override
    {
        if (Widget()) {
            // Create connects toggled to the control's DoClick, so without the blocker a state set
            // by the program would run the click handler as if the operator had flipped the box.
            const QSignalBlocker quiet(Typed());
            Typed()->setChecked(checked);
        }
    }
};

class EditPeer : public TextPeer<QLineEdit, &QLineEdit::text, &QLineEdit::setText>
{
public:
    using TextPeer::TextPeer;
};

// Reads and writes the editable line. Setting the text does not move the current index, so an
// entry is not selected merely because its text was set.
class ComboBoxPeer : public TextPeer<QComboBox, &QComboBox::currentText, &QComboBox::setEditText>
{
public:
    using TextPeer::TextPeer;
};

class ShapePeer : public WidgetPeer
{
public:
    // Takes a qt::Shape and not just a QWidget: the unchecked casts in Invalidate and Announce
    // rely on it.
    explicit ShapePeer(qt::Shape* shape) : WidgetPeer(shape) {}
    void Invalidate() override
    {
        if (Widget())
            static_cast<qt::Shape*>(Widget())->Changed();
    }
    void Announce(bool checked, bool description) override
    {
        if (Widget())
            emit static_cast<qt::Shape*>(Widget())->announced(checked, description);
    }
};

// The widget of the described class with what only that class has, and its
// signals reported to the control.
std::unique_ptr<ControlPeer> Create(TControl& control, const ComponentDescription& c,
                                    QWidget* parent)
{
    const QString caption = ToQString(c.caption);
    switch (c.cls) {
    case ComponentClass::Button: {
        auto* button = new Button(&control, caption, parent);
        // The handler captures the control itself, not this local name, so it stays valid after
        // Create returns. The button is the connection's context, which ends the connection with
        // the button; the control must outlive the widget.
        auto& owner = *As<TButton>(&control);
        QObject::connect(button, &QAbstractButton::clicked, button, [&owner] { owner.DoClick(); });
        return std::make_unique<ButtonPeer>(button);
    }
    case ComponentClass::GroupBox:
        return std::make_unique<GroupBoxPeer>(new GroupBox(&control, caption, parent));
    case ComponentClass::Label:
        return std::make_unique<LabelPeer>(new Label(&control, caption, parent));
    case ComponentClass::CheckBox: {
        auto* box = new CheckBox(&control, caption, parent);
        auto& owner = *As<TCheckBox>(&control);
        // Every flip, after it happened: a screen reader's toggle action flips
        // the box without a click, and the board must still get the word.
        QObject::connect(box, &QAbstractButton::toggled, box, [&owner] { owner.DoClick(); });
        return std::make_unique<CheckBoxPeer>(box);
    }
    case ComponentClass::Edit:
        return std::make_unique<EditPeer>(new Edit(&control, caption, parent));
    case ComponentClass::ComboBox: {
        auto* combo = new ComboBox(&control, parent);
        QStringList items;
        for (const String& item : c.items)
            items << ToQString(item);
        // Filling an empty combo box makes Qt select the first entry and show its text, so the
        // caption has to be set after the items. With items 10 and 20 and caption 20, the other
        // order would show 10.
        combo->addItems(items);
        combo->SetItemHeight(c.itemHeight);
        combo->setEditText(caption);
        auto& owner = *As<TComboBox>(&control);
        // Connected only once the list and the caption are in place, so setting the box up runs
        // neither DoClick nor DoChange.
        QObject::connect(combo, &ComboBox::entrySelected, combo, [&owner] { owner.DoClick(); });
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [&owner] { owner.DoChange(); });
        return std::make_unique<ComboBoxPeer>(combo);
    }
    case ComponentClass::Shape:
        // A screen reader learns from the port what the shape's colour means.
        InstallShapeAccessible();
        return std::make_unique<ShapePeer>(new qt::Shape(As<TShape>(&control), parent));
    // A timer has no widget and is made by CreateTimer; asking for one here ends in the exception
    // below.
    case ComponentClass::Timer:
        break;
    }
    throw std::logic_error("no widget for this component class");
}

// The peer of a top-level window. Most methods do nothing, or answer empty or false, once the
// widget is gone; Load has no such check and needs a live window.
class FormWindow : public WidgetPeerOf<FormPeer>
{
public:
    explicit FormWindow(FormWidget* widget) : WidgetPeerOf(widget) {}

    String Text() const override
    {
        return Widget() ? FromQString(Widget()->windowTitle()) : String();
    }
    void SetText(const String& text) override
    {
        if (Widget())
            Widget()->setWindowTitle(ToQString(text));
    }

    void Load(const FormDescription& description) override
    {
        QWidget& form = *Widget();
        form.setObjectName(ToQString(description.name));
        form.setWindowTitle(ToQString(description.caption));
        // Qt's move places the outer frame while resize sets the area inside it, so the window's
        // border and title bar come on top of the client size.
        form.move(description.frame.Left, description.frame.Top);
        form.resize(description.clientSize.Width, description.clientSize.Height);
        // The form's font is every control's default: a control built before
        // it is set would first resolve a font it never draws with.
        QApplication::setFont(MakeFont(description.font));
        // Qt hands a window's font and palette down to its children, so a control whose
        // description names no font or colour of its own starts from these.
        ApplyFont(form, description.font);
        ApplyColor(form, description.color);
    }

    // Links neighbours pair by pair, so the controls must already have their widgets. For a chain
    // A, B, C where B takes no focus, the only link made is A to C, because previous moves on only
    // past widgets that are kept.
    void SetTabOrder(const std::vector<TControl*>& chain) override
    {
        QWidget* previous = nullptr;
        for (TControl* control : chain) {
            QWidget* widget = WidgetOf(control);
            if (widget == nullptr || widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous != nullptr)
                QWidget::setTabOrder(previous, widget);
            previous = widget;
        }
    }

    // Qt reports the pair as a label relation, which is how some platforms
    // name a combo box.
    void SetFocusControl(TControl& label, TControl& control) override
    {
        // The cast gives null both for a control that is no label and for one without a widget, so
        // either raises the exception.
        auto* widget = qobject_cast<QLabel*>(WidgetOf(&label));
        if (widget == nullptr)
            throw std::logic_error("a focus control for no label");
        widget->setBuddy(WidgetOf(&control));
    }

    void Show() override
    {
        if (Widget())
            Widget()->show();
    }
    bool Visible() const override { return Widget() && Widget()->isVisible(); }
    void Close() override
    {
        // Only a request: it reaches FormWidget::closeEvent, where the form's DoClose can refuse
        // and leave the window open.
        if (Widget())
            Widget()->close();
    }
};

// Precise, as Qt's coarse timers may drift several ms per tick.
class Timer : public QTimer, public Native
{
public:
    // The timeout handler holds a reference to the TTimer, which must therefore outlive this
    // object. Several timers may share a parent, which deletes them with itself.
    Timer(TTimer& timer, QObject* parent) : QTimer(parent), Native(&timer)
    {
        setTimerType(Qt::PreciseTimer);
        setObjectName(ToQString(timer.Name()));
        connect(this, &QTimer::timeout, this, [&timer] { timer.DoTimer(); });
    }
};

// Holds a timer that two sides may delete: this peer, or the Qt parent it was created under.
// Whichever comes first, the other finds nothing left to do.
class TimerPeerQt : public TimerPeer
{
public:
    explicit TimerPeerQt(Timer* timer) : timer_(timer) {}
    ~TimerPeerQt() override
    {
        if (timer_) {
            // Blocked first, so that no timeout can reach the TTimer while its peer is being torn
            // down.
            timer_->blockSignals(true);
            delete timer_.data();
        }
    }
    QTimer* Object() const { return timer_.data(); }
    bool Active() const override { return timer_ && timer_->isActive(); }
    void Start(int interval) override
    {
        // Starting a running QTimer restarts it, so the new interval counts in full from this
        // call.
        if (timer_)
            timer_->start(interval);
    }
    void Stop() override
    {
        if (timer_)
            timer_->stop();
    }

private:
    // Turns null by itself when Qt destroys the timer, which is what the checks in each method
    // test; a plain pointer would dangle and be deleted twice.
    QPointer<Timer> timer_;
};

} // namespace

QWidget* WidgetOf(const TControl* control)
{
    // Null passes straight through: no control, a control without a peer, or a peer that holds no
    // widget all give null, so callers test only the result.
    const auto* holder = control ? dynamic_cast<const WidgetHolder*>(control->Peer()) : nullptr;
    return holder ? holder->Widget() : nullptr;
}

QTimer* TimerOf(const TTimer* timer)
{
    const auto* peer = timer ? dynamic_cast<const TimerPeerQt*>(timer->Peer()) : nullptr;
    return peer ? peer->Object() : nullptr;
}

TComponent* ComponentOf(const QObject* object)
{
    // Native is no relative of QObject, so only a dynamic_cast can cross between the two bases of
    // a port widget. Qt's own objects, such as the line inside a combo box, give null.
    const auto* native = dynamic_cast<const Native*>(object);
    return native ? native->Component() : nullptr;
}

} // namespace vcl::qt

namespace vcl::port {

std::unique_ptr<FormPeer> CreateForm(TForm& form)
{
    return std::make_unique<qt::FormWindow>(new qt::FormWidget(form));
}

std::unique_ptr<ControlPeer>
CreateControl(TControl& control, const ComponentDescription& description, TControl& parent)
{
    QWidget* parentWidget = qt::WidgetOf(&parent);
    // Parents must be created before their children, since the new widget is built directly inside
    // the parent's.
    if (parentWidget == nullptr)
        throw std::logic_error("a control on a parent with no window");
    auto peer = qt::Create(control, description, parentWidget);
    // The cast is unchecked, so whatever Create returns must be a WidgetPeer; a new component
    // class has to keep to that.
    QWidget& widget = *static_cast<qt::WidgetPeer&>(*peer).Widget();
    widget.setObjectName(qt::ToQString(control.Name()));
    qt::Place(widget, control, description);
    return peer;
}

std::unique_ptr<TimerPeer> CreateTimer(TTimer& timer)
{
    // An owner that is missing or is no control leaves the timer without a Qt parent, and then the
    // peer alone deletes it.
    auto* owner = dynamic_cast<TControl*>(timer.Owner());
    return std::make_unique<qt::TimerPeerQt>(new qt::Timer(timer, qt::WidgetOf(owner)));
}

} // namespace vcl::port
