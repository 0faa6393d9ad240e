#include "vcl/Dialogs.h"

#include "vcl/SysUtils.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <cstdio>

namespace vcl {

namespace {
MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

String MessageOf(std::exception_ptr error)
{
    String message;
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = String::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown exception");
    }
    if (!message.isEmpty() && !message.endsWith(u'.'))
        message += u'.';
    return message;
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

String MessageTitle()
{
    return DefaultTitle(QCoreApplication::applicationFilePath());
}

String DefaultTitle(const String& executablePath)
{
    String name = QFileInfo(executablePath).fileName();
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

void ShowMessage(const String& text)
{
    MessageBox({MessageTitle(), text, MessageIcon::None});
}

void ShowException(std::exception_ptr error) noexcept
{
    try {
        MessageBox({MessageTitle(), MessageOf(error), MessageIcon::Stop});
    } catch (...) {
        // Out of memory, or a box that failed: the operator learns nothing,
        // but whoever reads the program's output does.
        std::fputs("diodemo: an error could not be reported\n", stderr);
    }
}

} // namespace vcl
