#include "vcl/FormLoader.h"

#include "vcl/ComboBox.h"
#include "vcl/Fonts.h"
#include "vcl/Forms.h"
#include "vcl/Shape.h"
#include "vcl/ShapeAccessible.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <map>
#include <stdexcept>

namespace vcl {

namespace {

[[noreturn]] void Fail(const FormDescription& form, const String& what)
{
    throw std::logic_error((form.name + u": "_qs + what).toStdString());
}

// A control's text keeps the style's disabled colour, so that a locked button
// or selector looks locked. A label has no disabled look of its own: column
// headings keep their colour over a locked group.
void ApplyFont(QWidget& widget, const FontDescription& font)
{
    widget.setFont(MakeFont(font));
    QPalette palette = widget.palette();
    const QColor color = ToQColor(font.color);
    const bool label = qobject_cast<QLabel*>(&widget) != nullptr;
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        if (label) {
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
    if (!field)
        widget.setAutoFillBackground(true);
}

// The component of the described class, with what only that class has: the
// timer is a plain object of its parent, every other class a widget on it.
TObject* Create(const ComponentDescription& c, QWidget* parent)
{
    switch (c.cls) {
    case ComponentClass::Button:
        return new TButton(c.caption, parent);
    case ComponentClass::GroupBox:
        return new TGroupBox(c.caption, parent);
    case ComponentClass::Label: {
        auto* label = new TLabel(c.caption, parent);
        // Captions are exact, runs of blanks included.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    case ComponentClass::CheckBox:
        return new TCheckBox(c.caption, parent);
    case ComponentClass::Edit:
        return new TEdit(c.caption, parent);
    case ComponentClass::ComboBox: {
        auto* combo = new TComboBox(parent);
        combo->addItems(c.items);
        combo->SetItemHeight(c.itemHeight);
        combo->SetText(c.caption);
        return combo;
    }
    case ComponentClass::Shape: {
        // A screen reader learns from vcl what the shape's colour means.
        InstallShapeAccessible();
        auto* shape = new TShape(parent);
        shape->SetShape(c.shape);
        shape->SetBrushColor(c.brushColor);
        shape->SetAccessibleValues(c.accessibleValues);
        return shape;
    }
    case ComponentClass::Timer: {
        auto* timer = new TTimer(parent);
        timer->setInterval(c.interval);
        timer->SetEnabled(c.enabled);
        return timer;
    }
    }
    throw std::logic_error("unknown component class");
}

// What every widget takes from its description, whatever its class.
void Place(QWidget& widget, const ComponentDescription& c)
{
    widget.setGeometry(c.bounds);
    if (c.font)
        ApplyFont(widget, *c.font);
    if (c.color)
        ApplyColor(widget, *c.color);
    widget.setEnabled(c.enabled);
    if (!c.accessibleName.isEmpty())
        widget.setAccessibleName(c.accessibleName);
    if (c.tabOrder < 0)
        widget.setFocusPolicy(Qt::NoFocus);
}

// The published method a binding names; a description naming none is wrong.
const TMethod& MethodFor(const TForm& form, const FormDescription& description,
                         const EventBinding& binding)
{
    const TMethod* method = form.MethodAddress(binding.handler);
    if (method == nullptr)
        Fail(description, u"no published method "_qs + binding.handler);
    return *method;
}

void Wire(TForm& form, const FormDescription& description, TObject* sender, ComponentClass cls,
          const EventBinding& binding)
{
    const TMethod* method = &MethodFor(form, description, binding);
    const auto* notify = std::get_if<TNotifyEvent>(method);
    if (notify == nullptr)
        Fail(description, binding.handler + u" is not a notify event"_qs);
    // Each handler runs under a guard: its exception is reported, and never
    // reaches the toolkit's event loop. None runs once the form has closed:
    // input queued behind the close would otherwise reach a released driver.
    auto run = [handler = *notify, sender, &form] {
        if (!form.Closed())
            Guard([&] { handler(sender); });
    };

    const String& event = binding.event;
    if (cls == ComponentClass::Button && event == u"OnClick"_qs) {
        QObject::connect(As<QAbstractButton>(sender), &QAbstractButton::clicked, sender, run);
    } else if (cls == ComponentClass::CheckBox && event == u"OnClick"_qs) {
        // Every flip, after it happened: a screen reader's toggle action flips
        // the box without a click, and the board must still get the word.
        QObject::connect(As<QAbstractButton>(sender), &QAbstractButton::toggled, sender, run);
    } else if (cls == ComponentClass::ComboBox && event == u"OnClick"_qs) {
        QObject::connect(As<TComboBox>(sender), &TComboBox::entrySelected, sender, run);
    } else if (cls == ComponentClass::ComboBox && event == u"OnChange"_qs) {
        QObject::connect(As<TComboBox>(sender), &QComboBox::editTextChanged, sender, run);
    } else if (cls == ComponentClass::Timer && event == u"OnTimer"_qs) {
        QObject::connect(As<TTimer>(sender), &TTimer::timeout, sender, run);
    } else {
        Fail(description, u"cannot wire "_qs + event + u" of "_qs + sender->objectName());
    }
}

void WireForm(TForm& form, const FormDescription& description)
{
    for (const EventBinding& binding : description.events) {
        const TMethod& method = MethodFor(form, description, binding);
        if (binding.event == u"OnCreate"_qs && std::holds_alternative<TNotifyEvent>(method))
            form.OnCreate = std::get<TNotifyEvent>(method);
        else if (binding.event == u"OnClose"_qs && std::holds_alternative<TCloseEvent>(method))
            form.OnClose = std::get<TCloseEvent>(method);
        else
            Fail(description, u"cannot wire "_qs + binding.event + u" to "_qs + binding.handler);
    }
}

using Widgets = std::map<String, QWidget*>;
using Children = std::map<String, std::vector<const ComponentDescription*>>;

// Appends the focusable widgets under `parent` in tab order, each container
// before what it holds.
void AppendFocusChain(const Children& children, const Widgets& widgets, const String& parent,
                      std::vector<QWidget*>& chain)
{
    const auto it = children.find(parent);
    if (it == children.end())
        return;
    for (const ComponentDescription* c : it->second) {
        QWidget* widget = widgets.at(c->name);
        if (widget->focusPolicy() != Qt::NoFocus)
            chain.push_back(widget);
        AppendFocusChain(children, widgets, c->name, chain);
    }
}

// Focus moves through each parent's children by their tab order, entering a
// container where the container stands.
void ApplyTabOrder(const FormDescription& description, const Widgets& widgets)
{
    Children children;
    for (const auto& c : description.components) {
        if (c.tabOrder >= 0)
            children[c.parent].push_back(&c);
    }
    for (auto& [parent, list] : children) {
        std::stable_sort(list.begin(), list.end(),
                         [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    }
    std::vector<QWidget*> chain;
    AppendFocusChain(children, widgets, description.name, chain);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// A label names its control for a screen reader: Qt reports the pair as a
// label relation, which is how some platforms name a combo box.
void ApplyFocusControls(const FormDescription& description, const Widgets& widgets)
{
    for (const auto& c : description.components) {
        if (c.focusControl.isEmpty())
            continue;
        const auto control = widgets.find(c.focusControl);
        if (c.cls != ComponentClass::Label || control == widgets.end())
            Fail(description, u"no control "_qs + c.focusControl + u" for label "_qs + c.name);
        As<TLabel>(widgets.at(c.name))->setBuddy(control->second);
    }
}

} // namespace

void LoadForm(TForm& form, const FormDescription& description)
{
    form.setObjectName(description.name);
    form.setWindowTitle(description.caption);
    form.move(description.frame.topLeft());
    form.resize(description.clientSize);
    // The form's font is every control's default: a control built before it
    // is set would first resolve a font it never draws with.
    QApplication::setFont(MakeFont(description.font));
    ApplyFont(form, description.font);
    ApplyColor(form, description.color);

    Widgets widgets{{description.name, &form}};
    for (const ComponentDescription& c : description.components) {
        const auto parent = widgets.find(c.parent);
        if (parent == widgets.end())
            Fail(description, u"unknown parent "_qs + c.parent + u" of "_qs + c.name);
        TObject* component = Create(c, parent->second);
        component->setObjectName(c.name);
        dynamic_cast<TTagged&>(*component).Tag = c.tag;
        if (auto* widget = qobject_cast<QWidget*>(component)) {
            Place(*widget, c);
            widgets.emplace(c.name, widget);
        }
        form.InsertComponent(component);
        for (const EventBinding& binding : c.events)
            Wire(form, description, component, c.cls, binding);
    }
    ApplyTabOrder(description, widgets);
    ApplyFocusControls(description, widgets);
    WireForm(form, description);
}

} // namespace vcl
