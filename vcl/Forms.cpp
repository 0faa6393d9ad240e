#include "vcl/Forms.h"

#include "vcl/Fonts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace vcl {

TApplication* Application = nullptr;

// --- TForm ---------------------------------------------------------------

TForm::TForm(QWidget* parent) : QWidget(parent) {}

TForm::~TForm()
{
    // The components go after this body, with the widget's children: none
    // may then report its end to a form already half gone.
    for (TObject* component : components_)
        disconnect(component, nullptr, this, nullptr);
}

TObject* TForm::FindComponent(QStringView name) const
{
    if (namesStale_) {
        names_.Rebuild(components_);
        namesStale_ = false;
    }
    const qsizetype found = names_.Find(name);
    return found < 0 ? nullptr : components_[std::size_t(found)];
}

void TForm::InsertComponent(TObject* component)
{
    components_.push_back(component);
    namesStale_ = true;
    connect(component, &QObject::objectNameChanged, this, [this] { namesStale_ = true; });
    // A component deleted before the form leaves it, and the name index with it.
    connect(component, &QObject::destroyed, this, [this](QObject* gone) {
        std::erase(components_, gone);
        namesStale_ = true;
    });
}

const TMethod* TForm::MethodAddress(const String& name) const
{
    for (const auto& [published, method] : methods_) {
        if (published == name)
            return &method;
    }
    return nullptr;
}

void TForm::Publish(const String& name, TMethod method)
{
    methods_.emplace_back(name, std::move(method));
}

void TForm::DoCreate()
{
    if (OnCreate)
        Guard([&] { OnCreate(this); });
}

void TForm::closeEvent(QCloseEvent* event)
{
    // The driver and the rest of the form's resources are released exactly
    // once, by the first close that goes through.
    if (closed_) {
        event->accept();
        return;
    }
    TCloseAction action = TCloseAction::caHide;
    const bool completed = !OnClose || Guard([&] { OnClose(this, action); });
    if (!completed || action == TCloseAction::caNone) {
        event->ignore();
        return;
    }
    closed_ = true;
    event->accept();
}

// --- TApplication --------------------------------------------------------

// The toolkit's dispatch, with a last guard: an exception that escapes a
// handler's own guard is shown as any other instead of ending the program.
class GuardedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ++escaped;
            ShowException(std::current_exception());
            return false;
        }
    }
    int escaped = 0;
};

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<GuardedApplication>(argc, argv))
{
    Application = this;
}

TApplication::~TApplication()
{
    delete mainForm_.data();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    // One look on every desktop: the classic widget style with its own
    // palette, whatever the desktop theme says.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette palette = QApplication::style()->standardPalette();
    // Disabled text in the classic mid grey: the style's own light grey
    // vanishes on the panel's yellow and silver fields.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
    QApplication::setPalette(palette);
    // A program whose own faces are damaged still runs, in the machine's
    // faces, after saying so.
    Guard([] { LoadShippedFonts(); });
}

int TApplication::EscapedExceptions() const
{
    return qt_->escaped;
}

void TApplication::Adopt(TForm* form)
{
    if (!mainForm_)
        mainForm_ = form;
}

void TApplication::Run()
{
    if (!mainForm_ || mainForm_->Closed())
        return;
    mainForm_->show();
    QApplication::exec();
}

} // namespace vcl
