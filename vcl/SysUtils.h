// Exceptions and the number conversions of the platform.
#pragma once

#include "vcl/System.h"

#include <QByteArray>
#include <QStringView>
#include <algorithm>
#include <exception>
#include <stdexcept>
#include <typeinfo>

namespace vcl {

/// Base of the platform's exceptions: a message for the operator.
class Exception : public std::exception
{
public:
    explicit Exception(String message);
    const String& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    String message_;
    QByteArray utf8_;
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
std::int32_t StrToInt(const String& text);

/// Decimal text of a value.
String IntToStr(std::int64_t value);

/// Upper-case hexadecimal text of a value, at least `digits` long.
String IntToHex(std::uint32_t value, int digits);

/// The upper-case hexadecimal digits of a value, unpadded, written to the end
/// of `out`; returns how many.
qsizetype HexDigits(std::uint32_t value, char16_t (&out)[8]);

/// Text of at most N code units held in place: what a name built in the poll
/// tick is made in, without a heap allocation. Appending beyond N throws
/// std::length_error.
template <qsizetype N> class InlineString
{
public:
    InlineString() = default;
    explicit InlineString(QStringView text) { Append(text); }

    InlineString& Append(QStringView text)
    {
        Reserve(text.size());
        for (QChar c : text)
            data_[size_++] = c.unicode();
        return *this;
    }
    /// What IntToHex(value, digits) makes, appended.
    InlineString& AppendHex(std::uint32_t value, int digits)
    {
        char16_t hex[8];
        const qsizetype count = HexDigits(value, hex);
        Reserve(std::max<qsizetype>(count, digits));
        for (qsizetype pad = digits - count; pad > 0; --pad)
            data_[size_++] = u'0';
        for (qsizetype i = 8 - count; i < 8; ++i)
            data_[size_++] = hex[i];
        return *this;
    }

    QStringView View() const { return QStringView(data_, size_); }
    operator QStringView() const { return View(); }

private:
    void Reserve(qsizetype more) const
    {
        if (more > N - size_)
            throw std::length_error("InlineString: text too long");
    }

    char16_t data_[N]; // only the first size_ are set
    qsizetype size_ = 0;
};

/// Takes an object as class T, as the platform's checked cast does: throws
/// EInvalidCast when it is null or of another class.
template <class T> T* As(TObject* object)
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
