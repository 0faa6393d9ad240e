// The one letter-case folding rule of both ports: what "letter case
// ignored" means wherever the platform layer compares names, and what a
// text in lower case is.
#pragma once

#include "vcl/String.h"

namespace vcl {

/// Unicode's simple case folding of one code point (CaseFolding.txt's
/// common and simple rows): "Σ", "σ" and "ς" all fold to "σ", the Kelvin
/// sign to "k", while "ß" stays itself (its full folding "ss" is longer)
/// and the dotless "ı" and dotted "İ" fold to no "i". The same on every
/// machine and in every locale.
char32_t FoldCase(char32_t c);

/// Whether two texts are equal with letter case ignored: code point by code
/// point (a surrogate pair as one, a lone surrogate as itself) after
/// FoldCase. A folding never changes a text's length, so texts of different
/// lengths never match.
bool SameTextIgnoringCase(StringView a, StringView b);

/// The text in lower case: each code point by Unicode's simple lower-case
/// mapping (UnicodeData.txt), "Σ" to "σ" wherever it stands, "İ" to "i",
/// the Kelvin sign to "k", a lone surrogate as itself. The same length, on
/// every machine and in every locale.
String LowerCase(StringView text);

} // namespace vcl
