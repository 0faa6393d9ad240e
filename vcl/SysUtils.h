// Exceptions and the number conversions of the platform: shared code, the
// same on every port.
#pragma once

#include "vcl/System.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace vcl {

/// Base of the platform's exceptions: a message for the operator.
class Exception : public std::exception
{
public:
    explicit Exception(String message);
    const String& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    String message_;
    std::string utf8_;
};

/// A text that is not a number of the accepted form.
class EConvertError : public Exception
{
public:
    using Exception::Exception;
};

/// A component taken as a class it is not.
class EInvalidCast : public Exception
{
public:
    EInvalidCast();
};

/// Converts text to a signed 32-bit integer. Accepts leading blanks, then
/// either decimal digits with an optional sign, or hexadecimal digits (either
/// case) after one of the prefixes $, x, X, 0x, 0X; a hexadecimal value may use
/// all 32 bits ($FFFFFFFF is -1). Rejects empty text, anything after the digits
/// (a trailing blank included) and a decimal value outside the 32-bit range by
/// throwing EConvertError("'<text>' is not a valid integer value").
std::int32_t StrToInt(StringView text);

/// Decimal text of a value.
String IntToStr(std::int64_t value);

/// Upper-case hexadecimal text of a value, at least `digits` long.
String IntToHex(std::uint32_t value, int digits);

/// How many digits IntToHex(value, digits) makes: as many as the value
/// needs, at least one, at least `digits`.
constexpr std::size_t HexWidth(std::uint32_t value, int digits)
{
    return std::size_t(std::max({1, int(std::bit_width(value) + 3) / 4, digits}));
}

/// The last `width` upper-case hexadecimal digits of a value, zeros before
/// it where it needs fewer, written to out[0] to out[width - 1]. Inline, and
/// a digit a step with no search for the first one: it runs 16 times a poll
/// tick.
inline void WriteHex(std::uint32_t value, std::size_t width, char16_t* out)
{
    for (std::size_t i = width; i-- > 0; value >>= 4)
        out[i] = u"0123456789ABCDEF"[value & 15];
}

/// Text of at most N code units held in place: what a name built in the poll
/// tick is made in, without a heap allocation. Appending beyond N throws
/// std::length_error.
template <std::size_t N> class InlineString
{
public:
    InlineString() = default;
    explicit InlineString(StringView text) { Append(text); }
    /// A string literal: all its units but the terminating null, copied as
    /// one block of a size known when compiled (the tick's u"spIn" is one
    /// store), with no search for the null that a view of it makes.
    template <std::size_t M> explicit InlineString(const char16_t (&literal)[M])
    {
        Reserve(M - 1);
        std::memcpy(data_, literal, (M - 1) * sizeof(char16_t));
        size_ = M - 1;
    }

    InlineString& Append(StringView text)
    {
        Reserve(text.size());
        std::copy_n(text.data(), text.size(), data_ + size_);
        size_ += text.size();
        return *this;
    }
    /// What IntToHex(value, digits) makes, appended.
    InlineString& AppendHex(std::uint32_t value, int digits)
    {
        const std::size_t width = HexWidth(value, digits);
        Reserve(width);
        WriteHex(value, width, data_ + size_);
        size_ += width;
        return *this;
    }

    StringView View() const { return StringView(data_, size_); }
    operator StringView() const { return View(); }

private:
    void Reserve(std::size_t more) const
    {
        if (more > N - size_)
            throw std::length_error("InlineString: text too long");
    }

    char16_t data_[N]; // only the first size_ are set
    std::size_t size_ = 0;
};

/// Takes an object as class T, as the platform's checked cast does: throws
/// EInvalidCast when it is null or of another class.
/// Inlined into every caller: the poll tick casts 16 indicators, and a call
/// costs as much as the common case's check.
template <class T> [[gnu::always_inline]] inline T* As(TObject* object)
{
    // An object of exactly class T, the common case, needs no search of its
    // class hierarchy.
    if (object != nullptr && typeid(*object) == typeid(T))
        return static_cast<T*>(object);
    if (auto* typed = dynamic_cast<T*>(object))
        return typed;
    throw EInvalidCast();
}

} // namespace vcl
