// Exceptions and the number conversions of the platform.
#pragma once

#include "vcl/System.h"

#include <QByteArray>
#include <exception>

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

/// Takes an object as class T, as the platform's checked cast does: throws
/// EInvalidCast when it is null or of another class.
template <class T> T* As(TObject* object)
{
    if (auto* typed = dynamic_cast<T*>(object))
        return typed;
    throw EInvalidCast();
}

} // namespace vcl
