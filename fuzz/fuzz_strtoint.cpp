// Fuzzes the number entry: any text must give the model's value or exactly
// the conversion error, and nothing else - no other exception, no crash, no
// undefined behaviour.
//
// The first byte chooses how the rest becomes text: as Latin-1, one byte per
// character, where the accepted forms are dense; or as UTF-16LE code units,
// which reach every character including lone surrogates.
#include "support/StrToIntModel.h"
#include "vcl/SysUtils.h"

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

[[noreturn]] void Mismatch(const vcl::String& text, const std::string& got,
                           const std::string& expected)
{
    std::fprintf(stderr, "StrToInt(\"%s\") %s, expected %s\n", text.ToUtf8().c_str(), got.c_str(),
                 expected.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Code units as they are, lone surrogates and byte-order marks included.
    const vcl::String text(TextOf(data, size));
    const std::optional<std::int32_t> expected = model::StrToInt(text.Std());
    const vcl::String error = u"'" + text + u"' is not a valid integer value";
    try {
        const std::int32_t value = vcl::StrToInt(text);
        if (value != expected)
            Mismatch(text, "gave " + std::to_string(value),
                     expected ? std::to_string(*expected) : error.ToUtf8());
    } catch (const vcl::EConvertError& e) {
        if (expected)
            Mismatch(text, "was rejected", std::to_string(*expected));
        if (e.Message() != error)
            Mismatch(text, "was rejected with " + e.Message().ToUtf8(), error.ToUtf8());
    }
    return 0;
}
