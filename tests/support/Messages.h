// The message boxes the panel shows, as the recording hook sees them.
#pragma once

#include "panel/Boxes.h"
#include "support/QtText.h"
#include "vcl/Dialogs.h"

#include <QString>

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
