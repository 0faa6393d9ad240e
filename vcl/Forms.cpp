/*
 * Runs the life of forms and of the application around the port's peers, which own the window and
 * the loop. Show, Close and Run only pass requests on; the port answers a close request by calling
 * DoClose, which decides whether the window may go. The global Application links the two classes,
 * so that a dying form can clear the main form pointer.
 */
#include "vcl/Forms.h"

#include "vcl/Port.h"

namespace vcl {

TApplication* Application = nullptr;

// --- TForm ---------------------------------------------------------------

TForm::TForm(TComponent* owner) : TControl(owner)
{
    SetPeer(port::CreateForm(*this));
}

TForm::~TForm()
{
    // While it is still a form: no event its components raise as they go
    // runs a handler.
    destroying_ = true;
    // Left to ~TControl, this would run after the TForm part, with its AcceptsEvents override, is
    // gone.
    DestroyComponents();
    if (Application != nullptr)
        Application->Forget(this);
}

FormPeer* TForm::Peer() const noexcept
{
    return static_cast<FormPeer*>(TControl::Peer());
}

const TMethod* TForm::MethodAddress(const String& name) const
{
    for (const auto& [published, method] : methods_) {
        // Of two methods published under one name, the first wins.
        if (published == name)
            return &method;
    }
    return nullptr;
}

void TForm::Publish(const String& name, TMethod method)
{
    // May move the stored methods, so a pointer from MethodAddress does not outlive a later
    // Publish.
    methods_.emplace_back(name, std::move(method));
}

void TForm::Show()
{
    Peer()->Show();
}

bool TForm::Visible() const
{
    return Peer()->Visible();
}

void TForm::Close()
{
    Peer()->Close();
}

void TForm::DoCreate()
{
    if (OnCreate)
        Guard([&] { OnCreate(this); });
}

bool TForm::DoClose()
{
    // The driver and the rest of the form's resources are released exactly
    // once, by the first close that goes through.
    if (closed_)
        return true;
    TCloseAction action = TCloseAction::caHide;
    const bool completed = !OnClose || Guard([&] { OnClose(this, action); });
    // An OnClose that throws refuses the close just as caNone does; closed_ stays false, so the
    // next request runs OnClose again.
    if (!completed || action == TCloseAction::caNone)
        return false;
    closed_ = true;
    return true;
}

// --- TApplication --------------------------------------------------------

TApplication::TApplication(int& argc, char** argv) : peer_(port::CreateApplication(argc, argv))
{
    Application = this;
}

TApplication::~TApplication()
{
    // The form's destructor calls Forget through Application, so the global is cleared only
    // afterwards.
    delete mainForm_;
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    peer_->Initialize();
}

int TApplication::EscapedExceptions() const
{
    return peer_->EscapedExceptions();
}

void TApplication::Adopt(TForm* form)
{
    if (mainForm_ == nullptr)
        mainForm_ = form;
}

void TApplication::Forget(TForm* form) noexcept
{
    if (mainForm_ == form)
        mainForm_ = nullptr;
}

void TApplication::Run()
{
    if (mainForm_ == nullptr || mainForm_->Closed())
        return;
    peer_->Run(*mainForm_);
}

} // namespace vcl
