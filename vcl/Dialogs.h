// Modal message boxes, shared by every port; the port only shows a box. Every box the program shows
// goes through MessageBox, and every exception a handler lets out becomes a box through
// ShowException.
#pragma once

#include "vcl/System.h"

#include <exception>
#include <functional>

namespace vcl {

enum class MessageIcon { None, Stop };

/// One box: a title, the text exactly as given, an icon, and an OK button.
struct MessageBoxRequest
{
    String title;
    String text;
    MessageIcon icon = MessageIcon::None;
    bool operator==(const MessageBoxRequest&) const = default;
};

/// Shows the box modally (the port's ShowMessageBox) and returns when the
/// operator presses OK.
void MessageBox(const MessageBoxRequest& request);

/// While a hook is set, MessageBox hands each request to it instead of showing
/// a box, and returns at once. Tests record boxes this way; pass {} to clear.
using MessageBoxHook = std::function<void(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

/// The title of every box: the running executable's DefaultTitle.
String MessageTitle();
/// The title for an executable path: its file name cut at the first dot,
/// every character after the first in lower case.
String DefaultTitle(const String& executablePath);

/// The plain message: the text unchanged, no icon, the usual title.
void ShowMessage(const String& text);

/// The box for an exception: its message with a full stop appended where it
/// ends in none, and a stop icon. Never throws.
void ShowException(std::exception_ptr error) noexcept;

/// Runs `fn`; an exception it throws is shown by ShowException and goes no
/// further. Returns whether `fn` completed.
template <class Fn> bool Guard(Fn&& fn) noexcept
{
    try {
        fn();
        return true;
    } catch (...) {
        ShowException(std::current_exception());
        return false;
    }
}

} // namespace vcl
