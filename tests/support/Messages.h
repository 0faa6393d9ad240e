// The message boxes the panel shows, as the recording hook sees them.
#pragma once

#include "support/QtText.h"
#include "vcl/Dialogs.h"

#include <QString>
#include <ostream>

namespace vcl {
inline void PrintTo(const MessageBoxRequest& box, std::ostream* out)
{
    *out << "{title " << box.title.ToUtf8() << ", text \"" << box.text.ToUtf8() << "\", "
         << (box.icon == MessageIcon::Stop ? "stop icon" : "no icon") << "}";
}
} // namespace vcl

/// A notice (ShowMessage): the application's title and no icon.
inline vcl::MessageBoxRequest Notice(const QString& text)
{
    return {vcl::MessageTitle(), support::V(text), vcl::MessageIcon::None};
}

/// An error report: the application's title and the stop icon.
inline vcl::MessageBoxRequest ErrorBox(const QString& text)
{
    return {vcl::MessageTitle(), support::V(text), vcl::MessageIcon::Stop};
}

/// The conversion's own error message for a text that is no number.
inline QString NotAnInteger(const QString& text)
{
    return u"'"_qs + text + u"' is not a valid integer value"_qs;
}

/// The box a rejected number entry brings up.
inline vcl::MessageBoxRequest ConversionError(const QString& text)
{
    return ErrorBox(NotAnInteger(text) + u"."_qs);
}
