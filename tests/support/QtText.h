// The platform's text to and from the QString the Qt port's widgets hold.
#pragma once

#include "support/Strings.h"
#include "vcl/qt/Native.h"

#include <QString>

namespace vcl {
/// A Qt name with a part the layer made, such as u"spIn"_qs + IntToHex(n, 2).
inline QString operator+(const QString& a, const String& b)
{
    return a + qt::ToQString(b);
}
} // namespace vcl

namespace support {
inline QString Q(vcl::StringView text)
{
    return vcl::qt::ToQString(text);
}
inline vcl::String V(const QString& text)
{
    return vcl::qt::FromQString(text);
}
} // namespace support
