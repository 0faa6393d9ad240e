// Forms and the application object.
#pragma once

#include "vcl/ComponentNames.h"
#include "vcl/FormDescription.h"
#include "vcl/SysUtils.h"
#include "vcl/System.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <variant>
#include <vector>

class QApplication;

namespace vcl {

enum class TCloseAction { caNone, caHide, caFree, caMinimize };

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
    /// Every owned component, in creation order.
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

    /// Runs OnCreate; an exception it throws is reported, not passed on.
    void DoCreate();

protected:
    /// Builds the form from its description and wires its events to the
    /// methods published before this call.
    void Load(const FormDescription& description);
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

/// The application object: owns the toolkit, creates the forms, runs the
/// message loop and reports exceptions.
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
        Guard(nullptr, [&] {
            reference = new T();
            Adopt(reference);
            reference->DoCreate();
        });
    }

    /// Shows the main form and dispatches events until it closes.
    void Run();

    TForm* MainForm() const { return mainForm_; }

    /// The title of every message box: set explicitly, or else the default.
    String Title() const;
    void SetTitle(const String& title) { title_ = title; }
    /// The default title for an executable path: its file name cut at the
    /// first dot, every character after the first in lower case.
    static String DefaultTitle(const String& executablePath);

    /// Reports the exception being handled (call it from a catch block): the
    /// OnException hook if set, else a box with a stop icon.
    void HandleException(TObject* sender) noexcept;
    /// The message box for an exception: its message with a full stop
    /// appended where it ends in none.
    void ShowException(const std::exception& e);
    std::function<void(TObject* sender, std::exception_ptr error)> OnException;

    /// Exceptions that reached the toolkit's event dispatch instead of a
    /// handler's guard: a programming error, counted for the tests.
    int EscapedExceptions() const { return escaped_; }

private:
    friend class GuardedApplication;
    void Adopt(TForm* form);

    std::unique_ptr<QApplication> qt_;
    QPointer<TForm> mainForm_;
    String title_;
    int escaped_ = 0;
};

extern TApplication* Application;

/// Reports the exception being handled through the application object (on
/// stderr when there is none). Never throws.
void ReportException(TObject* sender) noexcept;

/// Runs `fn`; an exception it throws is reported by the application object
/// and goes no further. Returns whether `fn` completed.
template <class Fn> bool Guard(TObject* sender, Fn&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        ReportException(sender);
        return false;
    }
}

} // namespace vcl
