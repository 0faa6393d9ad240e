// Fuzzes the number entry: any text must give the model's value or exactly
// the conversion error, and nothing else - no other exception, no crash, no
// undefined behaviour.
//
// The first byte chooses how the rest becomes text: as Latin-1, one byte per
// character, where the accepted forms are dense; or as UTF-16LE code units,
// which reach every character including lone surrogates.
#include "support/StrToIntModel.h"
#include "vcl/SysUtils.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::u16string TextOf(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    if (size == 0)
        return text;
    const bool wide = data[0] & 1;
    ++data;
    --size;
    if (wide) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            text += char16_t(data[i] | (data[i + 1] << 8));
    } else {
        text.assign(data, data + size);
    }
    return text;
}

[[noreturn]] void Mismatch(const QString& text, const char* got, const QString& expected)
{
    std::fprintf(stderr, "StrToInt(\"%s\") %s, expected %s\n", qPrintable(text), got,
                 qPrintable(expected));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string units = TextOf(data, size);
    // Code units as they are: fromUtf16 would take a leading U+FEFF or U+FFFE
    // for a byte-order mark and drop or swap the text the model sees.
    const QString text(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
    const std::optional<std::int32_t> expected = model::StrToInt(units);
    const QString error = u"'"_qs + text + u"' is not a valid integer value"_qs;
    try {
        const std::int32_t value = vcl::StrToInt(text);
        if (value != expected)
            Mismatch(text, qPrintable(u"gave "_qs + QString::number(value)),
                     expected ? QString::number(*expected) : error);
    } catch (const vcl::EConvertError& e) {
        if (expected)
            Mismatch(text, "was rejected", QString::number(*expected));
        if (e.Message() != error)
            Mismatch(text, qPrintable(u"was rejected with "_qs + e.Message()), error);
    }
    return 0;
}
