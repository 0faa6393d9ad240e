// The message boxes the panel shows, as the recording hook sees them, in
// the platform's own text: for the tables both ports run.
#pragma once

#include "support/Strings.h"
#include "vcl/Dialogs.h"

#include <ostream>
#include <string>

namespace vcl {
inline void PrintTo(const MessageBoxRequest& box, std::ostream* out)
{
    *out << "{title " << box.title.ToUtf8() << ", text \"" << box.text.ToUtf8() << "\", "
         << (box.icon == MessageIcon::Stop ? "stop icon" : "no icon") << "}";
}
} // namespace vcl

namespace behaviour {

/// A notice (ShowMessage): the application's title and no icon.
inline vcl::MessageBoxRequest Notice(const std::string& text)
{
    return {vcl::MessageTitle(), vcl::String::FromUtf8(text), vcl::MessageIcon::None};
}

/// An error report: the application's title and the stop icon.
inline vcl::MessageBoxRequest ErrorBox(const std::string& text)
{
    return {vcl::MessageTitle(), vcl::String::FromUtf8(text), vcl::MessageIcon::Stop};
}

/// The box a number entry the conversion rejects brings up.
inline vcl::MessageBoxRequest ConversionError(const std::string& text)
{
    return ErrorBox("'" + text + "' is not a valid integer value.");
}

} // namespace behaviour
