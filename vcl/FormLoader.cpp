#include "vcl/FormLoader.h"

#include "vcl/ComboBox.h"
#include "vcl/Forms.h"
#include "vcl/Port.h"
#include "vcl/Shape.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace vcl {

namespace {

[[noreturn]] void Fail(const FormDescription& form, const String& what)
{
    throw std::logic_error((form.name + u": " + what).ToUtf8());
}

// The shared component of the described class, owned by the form.
TComponent* Create(TForm& form, ComponentClass cls)
{
    switch (cls) {
    case ComponentClass::Button:
        return new TButton(&form);
    case ComponentClass::GroupBox:
        return new TGroupBox(&form);
    case ComponentClass::Label:
        return new TLabel(&form);
    case ComponentClass::CheckBox:
        return new TCheckBox(&form);
    case ComponentClass::Edit:
        return new TEdit(&form);
    case ComponentClass::ComboBox:
        return new TComboBox(&form);
    case ComponentClass::Shape:
        return new TShape(&form);
    case ComponentClass::Timer:
        return new TTimer(&form);
    }
    throw std::logic_error("unknown component class");
}

// What the shared class keeps of its description; the port's peer takes the
// rest (vcl/Port.h). The timer is no control: it has a timer peer, no window.
void MakePeer(TComponent& component, const ComponentDescription& c, TControl& parent)
{
    if (auto* timer = dynamic_cast<TTimer*>(&component)) {
        timer->SetInterval(c.interval);
        timer->SetPeer(port::CreateTimer(*timer));
        timer->SetEnabled(c.enabled);
        return;
    }
    auto& control = dynamic_cast<TControl&>(component);
    if (auto* shape = dynamic_cast<TShape*>(&control)) {
        shape->SetShape(c.shape);
        shape->SetBrushColor(c.brushColor);
        shape->SetAccessibleValues(c.accessibleValues);
    }
    control.Place(&parent, c.enabled);
    control.SetPeer(port::CreateControl(control, c, parent));
}

// The event of a class a description may name, by the event's name.
TNotifyEvent* EventOf(TComponent& component, ComponentClass cls, const String& event)
{
    const auto is = [&](ComponentClass c, StringView name) { return cls == c && event == name; };
    if (is(ComponentClass::Button, u"OnClick"))
        return &As<TButton>(&component)->OnClick;
    if (is(ComponentClass::CheckBox, u"OnClick"))
        return &As<TCheckBox>(&component)->OnClick;
    if (is(ComponentClass::ComboBox, u"OnClick"))
        return &As<TComboBox>(&component)->OnClick;
    if (is(ComponentClass::ComboBox, u"OnChange"))
        return &As<TComboBox>(&component)->OnChange;
    if (is(ComponentClass::Timer, u"OnTimer"))
        return &As<TTimer>(&component)->OnTimer;
    return nullptr;
}

// The published method a binding names; a description naming none is wrong.
const TMethod& MethodFor(const TForm& form, const FormDescription& description,
                         const EventBinding& binding)
{
    const TMethod* method = form.MethodAddress(binding.handler);
    if (method == nullptr)
        Fail(description, u"no published method " + binding.handler);
    return *method;
}

// The control's event set to the published method. The control runs it
// (TComponent::Dispatch) under a guard, and never once the form has closed.
void Wire(TForm& form, const FormDescription& description, TComponent& sender, ComponentClass cls,
          const EventBinding& binding)
{
    const auto* notify = std::get_if<TNotifyEvent>(&MethodFor(form, description, binding));
    if (notify == nullptr)
        Fail(description, binding.handler + u" is not a notify event");
    TNotifyEvent* event = EventOf(sender, cls, binding.event);
    if (event == nullptr)
        Fail(description, u"cannot wire " + binding.event + u" of " + sender.Name());
    *event = *notify;
}

void WireForm(TForm& form, const FormDescription& description)
{
    for (const EventBinding& binding : description.events) {
        const TMethod& method = MethodFor(form, description, binding);
        if (binding.event == u"OnCreate" && std::holds_alternative<TNotifyEvent>(method))
            form.OnCreate = std::get<TNotifyEvent>(method);
        else if (binding.event == u"OnClose" && std::holds_alternative<TCloseEvent>(method))
            form.OnClose = std::get<TCloseEvent>(method);
        else
            Fail(description, u"cannot wire " + binding.event + u" to " + binding.handler);
    }
}

using Controls = std::map<String, TControl*>;
using Children = std::map<String, std::vector<const ComponentDescription*>>;

// Appends the focusable controls under `parent` in tab order, each container
// before what it holds.
void AppendFocusChain(const Children& children, const Controls& controls, const String& parent,
                      std::vector<TControl*>& chain)
{
    const auto it = children.find(parent);
    if (it == children.end())
        return;
    for (const ComponentDescription* c : it->second) {
        chain.push_back(controls.at(c->name));
        AppendFocusChain(children, controls, c->name, chain);
    }
}

// Focus moves through each parent's children by their tab order, entering a
// container where the container stands.
void ApplyTabOrder(TForm& form, const FormDescription& description, const Controls& controls)
{
    Children children;
    for (const auto& c : description.components) {
        if (c.tabOrder >= 0 && controls.contains(c.name))
            children[c.parent].push_back(&c);
    }
    for (auto& [parent, list] : children) {
        std::stable_sort(list.begin(), list.end(),
                         [](auto* a, auto* b) { return a->tabOrder < b->tabOrder; });
    }
    std::vector<TControl*> chain;
    AppendFocusChain(children, controls, description.name, chain);
    form.Peer()->SetTabOrder(chain);
}

// A label names its control for a screen reader.
void ApplyFocusControls(TForm& form, const FormDescription& description, const Controls& controls)
{
    for (const auto& c : description.components) {
        if (c.focusControl.IsEmpty())
            continue;
        const auto control = controls.find(c.focusControl);
        if (c.cls != ComponentClass::Label || control == controls.end())
            Fail(description, u"no control " + c.focusControl + u" for label " + c.name);
        form.Peer()->SetFocusControl(*controls.at(c.name), *control->second);
    }
}

} // namespace

void LoadForm(TForm& form, const FormDescription& description)
{
    form.SetName(description.name);
    form.Peer()->Load(description);

    Controls controls{{description.name, &form}};
    for (const ComponentDescription& c : description.components) {
        const auto parent = controls.find(c.parent);
        if (parent == controls.end())
            Fail(description, u"unknown parent " + c.parent + u" of " + c.name);
        TComponent* component = Create(form, c.cls);
        component->SetName(c.name);
        component->Tag = c.tag;
        MakePeer(*component, c, *parent->second);
        if (auto* control = dynamic_cast<TControl*>(component))
            controls.emplace(c.name, control);
        for (const EventBinding& binding : c.events)
            Wire(form, description, *component, c.cls, binding);
    }
    ApplyTabOrder(form, description, controls);
    ApplyFocusControls(form, description, controls);
    WireForm(form, description);
}

} // namespace vcl
