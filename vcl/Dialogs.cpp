/*
 * Turns messages and exceptions into box requests and sends them through one function, which hands
 * each to the hook if one is set and otherwise to the port. An exception is first reduced to its
 * text, and the title comes from the executable's path. The program shares one hook, which stays
 * in force until replaced or cleared.
 */
#include "vcl/Dialogs.h"

#include "vcl/CaseFold.h"
#include "vcl/Port.h"
#include "vcl/SysUtils.h"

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
        message = String::FromUtf8(e.what());
    } catch (...) {
        message = u"Unknown exception";
    }
    // An empty message stays empty; "Disk full" becomes "Disk full." and "Wait..." is left alone.
    if (!message.IsEmpty() && !message.EndsWith(u'.'))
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
    port::ShowMessageBox(request);
}

String MessageTitle()
{
    return DefaultTitle(port::ExecutablePath());
}

String DefaultTitle(const String& executablePath)
{
    // Either separator: a Windows path may use both.
    StringView name = executablePath;
    if (const auto slash = name.find_last_of(u"/\\"); slash != StringView::npos)
        name.remove_prefix(slash + 1);
    // "/opt/DEMO.v2.bin" is cut to "DEMO" here and ends as "Demo"; a name without a dot is kept
    // whole.
    name = name.substr(0, name.find(u'.'));
    // The min keeps substr from throwing when the name is empty.
    return String(name.substr(0, 1)) +
           LowerCase(name.substr(std::min<std::size_t>(1, name.size())));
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
