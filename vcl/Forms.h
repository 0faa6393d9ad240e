// Forms and the application object.
#pragma once

#include "vcl/ComponentNames.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"
#include "vcl/System.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

namespace vcl {

enum class TCloseAction { caNone, caHide };

using TNotifyEvent = std::function<void(TObject* Sender)>;
using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TMethod = std::variant<TNotifyEvent, TCloseEvent>;

/// A window built from a form description. It owns every component the
/// description creates and keeps them in creation order.
class TForm : public QWidget
{
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    /// The component of that name (letter case ignored), or nullptr.
    TObject* FindComponent(QStringView name) const;
    /// Every owned component, in creation order; one deleted is no longer
    /// among them.
    const std::vector<TObject*>& Components() const { return components_; }
    void InsertComponent(TObject* component);

    /// The published method of that name, or nullptr: what the description
    /// wires events to.
    const TMethod* MethodAddress(const String& name) const;

    TNotifyEvent OnCreate;
    TCloseEvent OnClose;

    /// Asks the form to close: OnClose runs, then the window goes unless
    /// Action became caNone. A form closes once; later requests do nothing.
    void Close() { close(); }
    bool Closed() const { return closed_; }

    /// Runs OnCreate; an exception it throws is shown, not passed on.
    void DoCreate();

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

    void closeEvent(QCloseEvent* event) override;

private:
    void Publish(const String& name, TMethod method);

    std::vector<TObject*> components_;
    // Rebuilt at the first lookup after a component is added or renamed.
    mutable ComponentNames names_;
    mutable bool namesStale_ = true;
    std::vector<std::pair<String, TMethod>> methods_;
    bool closed_ = false;
};

class GuardedApplication; // the toolkit's application, with a last guard

/// The application object: owns the toolkit, creates the forms and runs the
/// message loop.
class TApplication
{
public:
    /// Takes the toolkit's own command-line options (such as -platform); the
    /// panel has none of its own.
    TApplication(int& argc, char** argv);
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

    /// Shows the main form and dispatches events until it closes.
    void Run();

    /// Exceptions that reached the toolkit's event dispatch instead of a
    /// handler's guard: a programming error, shown like any other and counted
    /// for the tests.
    int EscapedExceptions() const;

private:
    void Adopt(TForm* form);

    std::unique_ptr<GuardedApplication> qt_;
    QPointer<TForm> mainForm_;
};

extern TApplication* Application;

} // namespace vcl
