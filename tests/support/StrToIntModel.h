// Which texts the number entry accepts and as what value, stated a second
// time from the rules alone, so that the conversion can be checked against
// it. Deliberately unlike the conversion: a grammar over the whole text with
// each alternative tried in turn, and the range decided on the digits as
// text, not by arithmetic that could overflow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace model {

namespace detail {

constexpr bool IsDecimalDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

constexpr int HexDigitValue(char16_t c)
{
    if (IsDecimalDigit(c))
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

template <class Pred> constexpr bool AllOf(std::u16string_view digits, Pred is)
{
    for (char16_t c : digits) {
        if (!is(c))
            return false;
    }
    return true;
}

/// The digits without their leading zeros: empty for zero.
constexpr std::u16string_view Significant(std::u16string_view digits)
{
    const auto first = digits.find_first_not_of(u'0');
    return first == std::u16string_view::npos ? std::u16string_view{} : digits.substr(first);
}

/// Whether the number written by `digits` (significant decimal digits) is at
/// most the number written by `limit`: fewer digits, or as many and not
/// greater digit by digit.
constexpr bool AtMost(std::u16string_view digits, std::u16string_view limit)
{
    if (digits.size() != limit.size())
        return digits.size() < limit.size();
    return digits.compare(limit) <= 0;
}

/// blank* sign? decimal-digit+, within -2^31 .. 2^31 - 1.
constexpr std::optional<std::int32_t> Decimal(std::u16string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text.remove_prefix(1);
    }
    if (text.empty() || !AllOf(text, IsDecimalDigit))
        return std::nullopt;
    const std::u16string_view digits = Significant(text);
    if (!AtMost(digits, negative ? u"2147483648" : u"2147483647"))
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (char16_t c : digits)
        magnitude = magnitude * 10 + (c - u'0');
    return std::int32_t(negative ? -magnitude : magnitude);
}

/// prefix hex-digit+, below 2^32; the 32 bits are the value's two's complement.
constexpr std::optional<std::int32_t> Hexadecimal(std::u16string_view text,
                                                  std::u16string_view prefix)
{
    if (!text.starts_with(prefix))
        return std::nullopt;
    text.remove_prefix(prefix.size());
    if (text.empty() || !AllOf(text, [](char16_t c) { return HexDigitValue(c) >= 0; }))
        return std::nullopt;
    const std::u16string_view digits = Significant(text);
    if (digits.size() > 8)
        return std::nullopt;
    std::uint32_t bits = 0;
    for (char16_t c : digits)
        bits = (bits << 4) | std::uint32_t(HexDigitValue(c));
    return std::int32_t(bits);
}

} // namespace detail

/// The value of `text` (its UTF-16 code units), or nullopt when it is to be
/// rejected:
///
///     text        := ' '* ( decimal | hexadecimal )
///     decimal     := ( '+' | '-' )? [0-9]+
///     hexadecimal := ( '$' | 'x' | 'X' | '0x' | '0X' ) [0-9A-Fa-f]+
///
/// and nothing else, not even a trailing blank. Only U+0020 is a blank and
/// only ASCII digits are digits.
constexpr std::optional<std::int32_t> StrToInt(std::u16string_view text)
{
    const auto start = text.find_first_not_of(u' ');
    if (start == std::u16string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);

    std::optional<std::int32_t> value = detail::Decimal(text);
    constexpr std::array<std::u16string_view, 5> prefixes = {u"$", u"x", u"X", u"0x", u"0X"};
    for (std::u16string_view prefix : prefixes) {
        // The alternatives never overlap: at most one matches a text.
        if (const auto hex = detail::Hexadecimal(text, prefix))
            value = hex;
    }
    return value;
}

} // namespace model
