/*
 * Converts text between UTF-8 and UTF-16 and cuts pieces out of it. Both conversions work one code
 * point at a time, and malformed input becomes U+FFFD instead of failing.
 */
#include "vcl/String.h"

namespace vcl {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out.push_back(char16_t(c));
    } else {
        // Leaves 20 bits, ten for each surrogate: U+1F600 gives 0xF600, hence 0xD83D and 0xDE00.
        c -= 0x10000;
        out.push_back(char16_t(0xD800 + (c >> 10)));
        out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    }
}

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}
} // namespace

String String::FromUtf8(std::string_view utf8)
{
    std::u16string out;
    // Enough for the whole result: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int more = 0;
        char32_t c = 0;
        // The smallest value a sequence of this length may encode. 0xC0 0x80 decodes to 0, below
        // 0x80, and so is rejected as overlong.
        char32_t least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            more = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            more = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            more = 3, c = lead & 0x07, least = 0x10000;
        } else {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        std::size_t j = i + 1;
        for (int k = 0; k < more; ++k, ++j) {
            if (j >= utf8.size() || (static_cast<unsigned char>(utf8[j]) & 0xC0) != 0x80)
                break;
            c = (c << 6) | (static_cast<unsigned char>(utf8[j]) & 0x3F);
        }
        const bool whole = j == i + 1 + std::size_t(more);
        if (!whole || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            out.push_back(kReplacement);
        else
            AppendUtf16(out, c);
        // A cut-off sequence resumes at the byte that broke it: in 0xE2 0x82 0x41 the first two
        // bytes give one U+FFFD and the 'A' survives.
        i = whole ? j : std::max(j, i + 1);
    }
    return String(std::move(out));
}

std::string String::ToUtf8() const
{
    std::string out;
    out.reserve(text_.size());
    for (std::size_t i = 0; i < text_.size(); ++i) {
        char32_t c = text_[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text_.size() && text_[i + 1] >= 0xDC00 &&
            text_[i + 1] <= 0xDFFF) {
            // Undoes the split in AppendUtf16; the extra step of i then skips the pair's second
            // half.
            c = 0x10000 + ((c - 0xD800) << 10) + (text_[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement; // a lone surrogate
        }
        AppendUtf8(out, c);
    }
    return out;
}

String String::Mid(std::size_t from, std::size_t count) const
{
    // substr throws when `from` is past the end, so that case is answered here; substr clips
    // `count` itself.
    if (from >= text_.size())
        return {};
    return String(text_.substr(from, count));
}

} // namespace vcl
