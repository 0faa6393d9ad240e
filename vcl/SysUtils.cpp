#include "vcl/SysUtils.h"

#include <algorithm>
#include <optional>

namespace vcl {

Exception::Exception(String message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}

EInvalidCast::EInvalidCast() : Exception(QStringLiteral("Invalid class typecast")) {}

namespace {

std::optional<int> HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return std::nullopt;
}

// Hexadecimal digits from `pos` to the end: at least one, at most 32 bits of value.
std::optional<std::int32_t> ParseHex(const String& text, qsizetype pos)
{
    if (pos >= text.size())
        return std::nullopt;
    std::uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const auto digit = HexDigit(text[pos]);
        if (!digit)
            return std::nullopt;
        value = value * 16 + std::uint64_t(*digit);
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    return std::int32_t(std::uint32_t(value));
}

// An optional sign, then decimal digits to the end, within the signed 32-bit range.
std::optional<std::int32_t> ParseDecimal(const String& text, qsizetype pos)
{
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos >= text.size())
        return std::nullopt;
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t u = text[pos].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        value = value * 10 + (u - '0');
        if (value > limit)
            return std::nullopt;
    }
    return std::int32_t(negative ? -value : value);
}

std::optional<std::int32_t> Parse(const String& text)
{
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ')
        ++pos;
    const auto rest = text.size() - pos;
    if (rest >= 1 && (text[pos] == u'$' || text[pos] == u'x' || text[pos] == u'X'))
        return ParseHex(text, pos + 1);
    if (rest >= 2 && text[pos] == u'0' && (text[pos + 1] == u'x' || text[pos + 1] == u'X'))
        return ParseHex(text, pos + 2);
    return ParseDecimal(text, pos);
}

} // namespace

std::int32_t StrToInt(const String& text)
{
    if (const auto value = Parse(text))
        return *value;
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

String IntToStr(std::int64_t value)
{
    return String::number(value);
}

String IntToHex(std::uint32_t value, int digits)
{
    // One allocation: the padding and the digits written in place.
    String text(HexWidth(value, digits), Qt::Uninitialized);
    WriteHex(value, text.size(), reinterpret_cast<char16_t*>(text.data()));
    return text;
}

} // namespace vcl
