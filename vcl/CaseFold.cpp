#include "vcl/CaseFold.h"

#include "vcl/CaseFoldTable.h"

#include <algorithm>

namespace vcl {

namespace {

char32_t Mapped(char32_t c, const casefold::Run* runs, std::size_t count)
{
    if (c < 0x80)
        return c >= U'A' && c <= U'Z' ? c + 32 : c;
    const casefold::Run* end = runs + count;
    // The last run that starts at or before c.
    const casefold::Run* run =
        std::upper_bound(runs, end, std::uint32_t(c),
                         [](std::uint32_t code, const casefold::Run& r) { return code < r.first; });
    if (run == runs)
        return c;
    --run;
    if (c > run->last || (c - run->first) % run->stride != 0)
        return c;
    return char32_t(std::int64_t(c) + run->delta);
}

// The code point at `at`, and how many units it takes.
char32_t CodePointAt(StringView text, std::size_t at, std::size_t& units)
{
    const char16_t c = text[at];
    if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size()) {
        const char16_t low = text[at + 1];
        if (low >= 0xDC00 && low <= 0xDFFF) {
            units = 2;
            return 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
        }
    }
    units = 1;
    return c;
}

} // namespace

char32_t FoldCase(char32_t c)
{
    return Mapped(c, casefold::kRuns, casefold::kRunCount);
}

bool SameTextIgnoringCase(StringView a, StringView b)
{
    if (a.size() != b.size())
        return false;
    std::size_t at = 0;
    while (at < a.size()) {
        std::size_t aUnits = 0;
        std::size_t bUnits = 0;
        const char32_t x = CodePointAt(a, at, aUnits);
        const char32_t y = CodePointAt(b, at, bUnits);
        // Folding keeps a code point in its plane (CaseFolding.txt has no
        // row across 0xFFFF), so the two advance alike when they match.
        if (aUnits != bUnits || (x != y && FoldCase(x) != FoldCase(y)))
            return false;
        at += aUnits;
    }
    return true;
}

String LowerCase(StringView text)
{
    std::u16string lower(text);
    std::size_t at = 0;
    while (at < lower.size()) {
        std::size_t units = 0;
        const char32_t c = CodePointAt(text, at, units);
        // Lowering keeps a code point in its plane (no row of the table
        // crosses 0xFFFF), so it takes the units it had.
        const char32_t l = Mapped(c, casefold::kLowerRuns, casefold::kLowerRunCount);
        if (units == 2) {
            lower[at] = char16_t(0xD800 + ((l - 0x10000) >> 10));
            lower[at + 1] = char16_t(0xDC00 + ((l - 0x10000) & 0x3FF));
        } else {
            lower[at] = char16_t(l);
        }
        at += units;
    }
    return String(std::move(lower));
}

} // namespace vcl
