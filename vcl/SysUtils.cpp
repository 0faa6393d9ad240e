/*
 * Converts numbers to and from text and builds the exceptions. Parse skips blanks and picks the
 * base by prefix; the parsers report bad text as an empty optional, which StrToInt turns into
 * EConvertError.
 */
#include "vcl/SysUtils.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace vcl {

// message_ is declared before utf8_ and so is initialised first, ready to be converted; what()
// then only returns a pointer.
Exception::Exception(String message) : message_(std::move(message)), utf8_(message_.ToUtf8()) {}

EInvalidCast::EInvalidCast() : Exception(u"Invalid class typecast") {}

namespace {

std::optional<int> HexDigit(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return std::nullopt;
}

// Hexadecimal digits from `pos` to the end: at least one, at most 32 bits of value.
std::optional<std::int32_t> ParseHex(StringView text, std::size_t pos)
{
    if (pos >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const auto digit = HexDigit(text[pos]);
        if (!digit)
            return std::nullopt;
        value = value * 16 + std::uint64_t(*digit);
        // Checked after each digit, so the 64-bit value cannot wrap however long the text is;
        // leading zeros do no harm.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return std::int32_t(std::uint32_t(value));
}

// An optional sign, then decimal digits to the end, within the signed 32-bit range.
std::optional<std::int32_t> ParseDecimal(StringView text, std::size_t pos)
{
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos >= text.size())
        return std::nullopt;
    // The negative side reaches one further: "-2147483648" parses, "2147483648" does not.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t u = text[pos];
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        if (value > limit)
            return std::nullopt;
    }
    return std::int32_t(negative ? -value : value);
}

std::optional<std::int32_t> Parse(StringView text)
{
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    const auto rest = text.size() - pos;
    // The prefix must come straight after the blanks: "-$10" goes to ParseDecimal, which takes the
    // sign and then fails on the '$'.
    if (rest >= 1 && (text[pos] == u'$' || text[pos] == u'x' || text[pos] == u'X'))
        return ParseHex(text, pos + 1);
    // A lone "0" falls through to decimal, while "0x" with nothing after it fails in ParseHex.
    if (rest >= 2 && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X'))
        return ParseHex(text, pos + 2);
    return ParseDecimal(text, pos);
}

} // namespace

std::int32_t StrToInt(StringView text)
{
    if (const auto value = Parse(text))
        return *value;
    throw EConvertError(u"'" + String(text) + u"' is not a valid integer value");
}

String IntToStr(std::int64_t value)
{
    // The longest value takes 20 characters with its sign, so to_chars has room for every input.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return String(std::u16string(digits, end));
}

String IntToHex(std::uint32_t value, int digits)
{
    // At most one allocation (none for a short name): the digits written in
    // place.
    String text(HexWidth(value, digits), u'0');
    // The text's length is the width: 0x1F with 4 digits gives "001F", and 0x12345 with 4 widens
    // to "12345".
    WriteHex(value, text.Length(), text.MutableData());
    return text;
}

} // namespace vcl
