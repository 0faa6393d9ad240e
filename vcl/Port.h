// What a port (the layer on one toolkit, one folder of vcl/) provides behind
// the interface. The shared classes (TForm, TButton, ...) keep the state and
// the rules; each holds a peer, the port's native control, made by the port
// from the component's description, and the peer reports what the user did
// by calling the shared class's Do... entry points (TButton::DoClick, ...).
//
// A port defines every function of vcl::port below (and port::Traits(),
// vcl/PortTraits.h) and the peers they return; nothing else. A peer is the
// toolkit's primitives: make the control, place it, give it text, font and
// colour, paint, report the user's input. The rules (what a disabled group
// disables, when a check box or combo box reports) are the shared classes'
// and vcl/generic/'s. docs/porting.md lists a port's obligations. The panel
// and the form description never see this header.
#pragma once

#include "vcl/System.h"

#include <memory>
#include <vector>

namespace vcl {

class TApplication;
class TComponent;
class TControl;
class TForm;
class TTimer;
struct ComponentDescription;
struct FormDescription;
struct MessageBoxRequest;

/// The native side of one control (a widget, a window handle), owned by its
/// TControl and deleted with it. A peer whose native control the toolkit
/// already destroyed (its parent went first) does nothing and reports the
/// defaults.
class ControlPeer
{
public:
    ControlPeer() = default;
    ControlPeer(const ControlPeer&) = delete;
    ControlPeer& operator=(const ControlPeer&) = delete;
    virtual ~ControlPeer() = default;

    /// Enables or disables the native control alone, as TControl says
    /// (TControl::NativeEnabled).
    virtual void SetEnabled(bool enabled) = 0;
    /// The caption of a button, label, group box or form; the text of an
    /// edit or combo box. Other classes have none.
    virtual String Text() const { return {}; }
    virtual void SetText(const String&) {}
    /// A check box's state. Setting it reports nothing: TCheckBox reports
    /// the flip. A flip by the user is reported (TCheckBox::DoClick) after
    /// it happened.
    virtual bool Checked() const { return false; }
    virtual void SetChecked(bool) {}
    /// The owner's look changed (a shape's brush): repaint what it covers.
    virtual void Invalidate() {}
    /// A shape's colour now means something else to a screen reader (see
    /// TShape::AccessibleValues): tell it that the checked state, the
    /// description, or both changed.
    virtual void Announce(bool /*checked*/, bool /*description*/) {}
};

/// The native window of a form.
class FormPeer : public ControlPeer
{
public:
    /// Takes the form's own part of the description: caption, frame
    /// position, client size, font (every control's default) and colour.
    virtual void Load(const FormDescription& description) = 0;
    /// Focus moves through `chain` in order with Tab (backwards with
    /// Shift+Tab); the loader computes it from the description's tab orders:
    /// every control with one, each container (a group box) just before what
    /// it holds. A control that never takes focus itself (a group box) is
    /// skipped; one described with no tab order never takes focus.
    virtual void SetTabOrder(const std::vector<TControl*>& chain) = 0;
    /// `label` names `control` for a screen reader (and its accelerator,
    /// where the toolkit has them).
    virtual void SetFocusControl(TControl& label, TControl& control) = 0;
    virtual void Show() = 0;
    virtual bool Visible() const = 0;
    /// Asks the window to close, as the user's close does: the port calls
    /// TForm::DoClose() and closes (hides) the window only when it returns
    /// true.
    virtual void Close() = 0;
};

/// The native timer of a TTimer: while started it calls TTimer::DoTimer
/// every `interval` ms from the message loop, with no drift (a toolkit whose
/// timer rounds its period is the tick source of vcl/generic/ScheduledTimer.h).
class TimerPeer
{
public:
    TimerPeer() = default;
    TimerPeer(const TimerPeer&) = delete;
    TimerPeer& operator=(const TimerPeer&) = delete;
    virtual ~TimerPeer() = default;
    virtual bool Active() const = 0;
    /// Starts the period afresh.
    virtual void Start(int interval) = 0;
    virtual void Stop() = 0;
};

/// The toolkit itself: made once, by TApplication.
class ApplicationPeer
{
public:
    ApplicationPeer() = default;
    ApplicationPeer(const ApplicationPeer&) = delete;
    ApplicationPeer& operator=(const ApplicationPeer&) = delete;
    virtual ~ApplicationPeer() = default;
    /// The program's look, whatever the desktop's theme, and its faces.
    virtual void Initialize() = 0;
    /// Shows `mainForm` and runs the message loop until it has closed. An
    /// exception that reaches the loop (past every handler's guard) is shown
    /// with ShowException and counted, never passed on.
    virtual void Run(TForm& mainForm) = 0;
    /// How many exceptions reached the message loop: a programming error.
    virtual int EscapedExceptions() const = 0;
};

namespace port {

std::unique_ptr<ApplicationPeer> CreateApplication(int& argc, char** argv);
/// The window of a form, made when the form is constructed, still empty.
std::unique_ptr<FormPeer> CreateForm(TForm& form);
/// The native control for `control` (a TButton, TLabel, TGroupBox,
/// TCheckBox, TEdit, TComboBox or TShape, as description.cls says) on
/// `parent` (the form or a group box, whose peer exists): at its bounds, with
/// its caption or text, font, colour, control.NativeEnabled(), accessible name, whether
/// it takes focus, a combo box's items and row height, a shape's figure.
/// `control.Name()` is already set.
std::unique_ptr<ControlPeer>
CreateControl(TControl& control, const ComponentDescription& description, TControl& parent);
/// The native timer of `timer`, stopped.
std::unique_ptr<TimerPeer> CreateTimer(TTimer& timer);

/// Shows one message box modally (see vcl/Dialogs.h) and returns when the
/// operator has pressed OK.
void ShowMessageBox(const MessageBoxRequest& request);
/// The running executable's path, for the boxes' title.
String ExecutablePath();

/// The text in lower case, as the toolkit lowers it.
String LowerCase(StringView text);

} // namespace port
} // namespace vcl
