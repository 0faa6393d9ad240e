// The platform's text as GoogleTest prints it: readable, as UTF-8.
#pragma once

#include "vcl/String.h"

#include <ostream>

namespace vcl {
inline void PrintTo(const String& text, std::ostream* out)
{
    *out << '"' << text.ToUtf8() << '"';
}
} // namespace vcl
