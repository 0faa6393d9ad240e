// Forms and the application object, shared by every port: the form's
// published methods, its close-once rule, and the application's forms. The
// window and the message loop are the port's (FormPeer, ApplicationPeer in
// vcl/Port.h).
#pragma once

#include "vcl/Controls.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <functional>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

namespace vcl {

class ApplicationPeer;
class FormPeer;

enum class TCloseAction { caNone, caHide };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TMethod = std::variant<TNotifyEvent, TCloseEvent>;

/// A window built from a form description (LoadForm). It owns every
/// component the description creates and keeps them in creation order.
class TForm : public TControl
{
public:
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    /// The port's window.
    FormPeer* Peer() const noexcept;

    /// The published method of that name, or nullptr: what the description
    /// wires events to.
    const TMethod* MethodAddress(const String& name) const;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

    String Caption() const { return PeerText(); }
    void Show();
    bool Visible() const;

    /// Asks the form to close: OnClose runs, then the window goes unless
    /// Action became caNone. A form closes once; later requests do nothing.
    void Close();
    bool Closed() const noexcept { return closed_; }

    /// Runs OnCreate; an exception it throws is shown, not passed on.
    void DoCreate();
    /// The port's report that the window is asked to close (Close, the
    /// window's close button, the window manager): runs OnClose under a
    /// guard the first time and says whether the window may go. Once closed
    /// it says yes at once and runs nothing.
    bool DoClose();

protected:
    /// What a form description wires its events to (see LoadForm): publish
    /// them before loading it.
    template <class F> void Publish(const String& name, void (F::*method)(TObject*))
    {
        Publish(name, TMethod(TNotifyEvent([this, method](TObject* sender) {
                    (static_cast<F*>(this)->*method)(sender);
                })));
    }
    template <class F> void Publish(const String& name, void (F::*method)(TObject*, TCloseAction&))
    {
        Publish(name, TMethod(TCloseEvent([this, method](TObject* sender, TCloseAction& action) {
                    (static_cast<F*>(this)->*method)(sender, action);
                })));
    }
    /// The owned component `name` as class T; throws when it is missing or
    /// of another class.
    template <class T> void Bind(T*& field, const String& name)
    {
        field = As<T>(FindComponent(name));
    }

    bool AcceptsEvents() const override { return !closed_ && !destroying_; }

private:
    void Publish(const String& name, TMethod method);

    std::vector<std::pair<String, TMethod>> methods_;
    bool closed_ = false;
    bool destroying_ = false;
};

/// The application object: owns the toolkit, creates the forms and runs the
/// message loop.
class TApplication
{
public:
    /// Takes the toolkit's own command-line options (such as -platform); the
    /// panel has none of its own.
    TApplication(int& argc, char** argv);
    /// Deletes the main form, if it is still there.
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    /// Creates a form of class T into `reference` and runs its OnCreate. The
    /// first form created becomes the main form. Construction failures are
    /// reported and leave `reference` null.
    template <class T> void CreateForm(T*& reference)
    {
        reference = nullptr;
        Guard([&] {
            reference = new T();
            Adopt(reference);
            reference->DoCreate();
        });
    }

    TForm* MainForm() const noexcept { return mainForm_; }

    /// Shows the main form and dispatches events until it closes; returns at
    /// once when there is none or it has already closed.
    void Run();

    /// Exceptions that reached the toolkit's event dispatch instead of a
    /// handler's guard: a programming error, shown like any other and counted
    /// for the tests.
    int EscapedExceptions() const;

private:
    friend class TForm;
    void Adopt(TForm* form);
    void Forget(TForm* form) noexcept;

    std::unique_ptr<ApplicationPeer> peer_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

} // namespace vcl
