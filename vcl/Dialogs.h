// Modal message boxes. Every box the program shows goes through MessageBox.
#pragma once

#include "vcl/System.h"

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

/// Shows the box modally and returns when the operator presses OK.
void MessageBox(const MessageBoxRequest& request);

/// While a hook is set, MessageBox hands each request to it instead of showing
/// a box, and returns at once. Tests record boxes this way; pass {} to clear.
using MessageBoxHook = std::function<void(const MessageBoxRequest&)>;
void SetMessageBoxHook(MessageBoxHook hook);

/// The plain message: the text unchanged, no icon, the application's title.
void ShowMessage(const String& text);

} // namespace vcl
