#include "vcl/Dialogs.h"

#include "vcl/Forms.h"

#include <QApplication>
#include <QMessageBox>

namespace vcl {

namespace {
MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}
} // namespace

void SetMessageBoxHook(MessageBoxHook hook)
{
    Hook() = std::move(hook);
}

void MessageBox(const MessageBoxRequest& request)
{
    if (Hook()) {
        Hook()(request);
        return;
    }
    QMessageBox box(request.icon == MessageIcon::Stop ? QMessageBox::Critical : QMessageBox::NoIcon,
                    request.title, request.text, QMessageBox::Ok, QApplication::activeWindow());
    // Shown as given: a message that happens to look like markup stays text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowMessage(const String& text)
{
    MessageBox({Application ? Application->Title() : String(), text, MessageIcon::None});
}

} // namespace vcl
