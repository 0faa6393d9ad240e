// StrToInt against the model of the accepted forms on many generated texts:
// the same value for every accepted text, and exactly the conversion error
// for every other one. The texts are built from the pieces the rules talk
// about - blanks, signs, prefixes, digits, the 32-bit limits - put together
// right and wrong, with some plain noise besides.
#include "support/StrToIntModel.h"
#include "support/Strings.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <string>

namespace {

using namespace std::literals;

constexpr int kTexts = 100'000;

class TextGenerator
{
public:
    explicit TextGenerator(std::uint32_t seed) : random_(seed) {}

    // Of twenty draws, one gives the empty text, one noise from a chosen alphabet, one up to five
    // arbitrary code units, and the other seventeen a text shaped like a number.
    std::u16string Next()
    {
        switch (Pick(20)) {
        case 0:
            return {};
        // The sv suffix covers both joined literals and keeps their full length; a view made from
        // the plain literal would end at the NUL, and the characters after it would not be drawn.
        case 1:
            // With a NUL, a lone surrogate, and digits, blanks and a minus
            // of other scripts.
            return Noise(u" +-$xX0123456789abcdefABCDEFgG.,\t\n\0\u00a0\u0661\uff11\u2212"
                         u"\u00b2\u3000\xd800"sv,
                         8);
        case 2: {
            std::u16string text;
            for (std::size_t n = Pick(6); n > 0; --n)
                text += char16_t(random_());
            return text;
        }
        default:
            return Blanks() + Number() + std::u16string(Tail());
        }
    }

private:
    // Gives 0 to n - 1; n must not be 0, since the remainder would be undefined.
    std::size_t Pick(std::size_t n) { return random_() % n; }
    template <std::size_t N> std::u16string_view OneOf(const std::u16string_view (&options)[N])
    {
        return options[Pick(N)];
    }

    std::u16string Noise(std::u16string_view alphabet, std::size_t maxLength)
    {
        std::u16string text;
        for (std::size_t n = Pick(maxLength + 1); n > 0; --n)
            text += alphabet[Pick(alphabet.size())];
        return text;
    }

    std::u16string Blanks()
    {
        static constexpr std::u16string_view kOdd[] = {u"\t", u"\n", u"\u00a0", u"\u3000", u"\r"};
        std::u16string blanks(Pick(3) == 0 ? Pick(4) : 0, u' ');
        // The + 1 lets the odd blank go after the last space too, and keeps Pick's argument at 1
        // when there are no spaces.
        if (Pick(15) == 0)
            blanks.insert(Pick(blanks.size() + 1), OneOf(kOdd));
        return blanks;
    }

    std::u16string Number()
    {
        switch (Pick(8)) {
        case 0:
            return std::u16string(BogusPrefix()) + Digits(16);
        case 1:
        case 2:
        case 3:
            return std::u16string(OneOf(kHexPrefixes)) + Digits(16);
        default:
            return std::u16string(Sign()) + Digits(10);
        }
    }

    std::u16string_view Sign()
    {
        // Repeats are weights: of nine entries three are empty and two are a minus, so plain and
        // negative numbers outnumber odd signs such as "+-".
        static constexpr std::u16string_view kSigns[] = {u"",  u"",   u"",   u"-",     u"-",
                                                         u"+", u"+-", u"--", u"\u2212"};
        return OneOf(kSigns);
    }

    std::u16string_view BogusPrefix()
    {
        static constexpr std::u16string_view kBogus[] = {
            u"0b",  u"#",  u"&H",  u"0x0x", u"$$",     u"-$",
            u"+0x", u"x$", u"0 x", u"00x",  u"\uff04", u"h",
        };
        return OneOf(kBogus);
    }

    /// Digits in `base`: mostly a value on either side of a limit of the
    /// conversion, else any run of digits; sometimes after leading zeros.
    std::u16string Digits(unsigned base)
    {
        std::u16string digits(Pick(4) == 0 ? Pick(12) : 0, u'0');
        if (Pick(3) != 0) {
            static constexpr std::uint64_t kLimits[] = {
                0,          1u << 15,   1u << 16,          1ull << 31,
                1ull << 32, 1ull << 35, 10'000'000'000ull, std::uint64_t(-1) / 2};
            const std::uint64_t limit = kLimits[Pick(std::size(kLimits))];
            // Gives limit - 3 to limit + 3, so 2147483648 yields 2147483645 to 2147483651, both
            // sides of the signed 32-bit edge. For limit 0 the subtraction would wrap round, so 0
            // to 3 is drawn instead.
            const std::uint64_t value = limit >= 3 ? limit - 3 + Pick(7) : Pick(4);
            digits += Written(value, base);
        } else {
            static constexpr std::u16string_view kAll = u"0123456789abcdefABCDEF";
            for (std::size_t n = 1 + Pick(11); n > 0; --n)
                digits += kAll[Pick(base == 16 ? kAll.size() : 10)];
        }
        return digits;
    }

    std::u16string Written(std::uint64_t value, unsigned base)
    {
        const bool lower = Pick(2) == 0;
        std::u16string text;
        // The body runs before the test so that 0 is written as "0" and not as an empty text.
        // Remainders come lowest digit first, hence the insertion at the front: 20 in base 16
        // gives 4, then 14.
        do {
            const unsigned digit = unsigned(value % base);
            text.insert(text.begin(),
                        char16_t(digit < 10 ? u'0' + digit : (lower ? u'a' : u'A') + digit - 10));
            value /= base;
        } while (value != 0);
        return text;
    }

    std::u16string_view Tail()
    {
        // The "\0" needs sv to count as one character. A "%1" in the text must come back unchanged
        // in the error message, which the test builds by plain joining.
        static constexpr std::u16string_view kTails[] = {u" ",  u"\t",   u"h",      u"L", u".",
                                                         u"0x", u"\0"sv, u"\u0661", u"g", u"%1"};
        return Pick(6) == 0 ? OneOf(kTails) : std::u16string_view{};
    }

    static constexpr std::u16string_view kHexPrefixes[] = {u"$", u"x", u"X", u"0x", u"0X"};
    // Each Pick advances this one engine, so adding or removing a draw changes the texts that
    // follow it.
    std::mt19937 random_;
};

/// The text with every code unit outside printable ASCII written as \uXXXX.
std::string Printable(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7f && c != u'\\') {
            out += char(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(c));
            out += escape;
        }
    }
    return out;
}

TEST(StrToIntReference, AgreesWithTheModelOnGeneratedTexts)
{
    TextGenerator generator(0x5eed2024u);
    int accepted = 0;
    int mismatches = 0;
    std::set<std::int32_t> limitsMet;
    // Ten mismatches end the run, which bounds the failure output; the checks after the loop may
    // then fail as well, for want of texts.
    for (int i = 0; i < kTexts && mismatches < 10; ++i) {
        const std::u16string text = generator.Next();
        const std::optional<std::int32_t> expected = model::StrToInt(text);
        try {
            const std::int32_t value = vcl::StrToInt(text);
            // An empty optional differs from every value, so a result for a text the model rejects
            // counts as a mismatch too.
            if (expected != value) {
                ++mismatches;
                ADD_FAILURE() << '"' << Printable(text) << "\" gave " << value << ", expected "
                              << (expected ? std::to_string(*expected) : "the conversion error");
            }
        } catch (const vcl::EConvertError& e) {
            // The message must quote the text as it was given, with its blanks and leading zeros.
            const vcl::String message =
                u"'" + vcl::String(text) + u"' is not a valid integer value";
            if (expected || e.Message() != message) {
                ++mismatches;
                ADD_FAILURE() << '"' << Printable(text) << "\" was rejected with \""
                              << e.Message().ToUtf8() << "\", expected "
                              << (expected ? std::to_string(*expected) : message.ToUtf8());
            }
        }
        // Counted from the model's answer, not the conversion's, so the checks after the loop
        // judge the generator's mix.
        if (expected) {
            ++accepted;
            if (*expected == INT32_MIN || *expected == INT32_MAX || *expected == -1)
                limitsMet.insert(*expected);
        }
    }
    // The texts must exercise both outcomes and the edges, or the agreement
    // says little.
    EXPECT_GT(accepted, kTexts / 5);
    EXPECT_LT(accepted, kTexts * 4 / 5);
    EXPECT_EQ(limitsMet, (std::set<std::int32_t>{INT32_MIN, -1, INT32_MAX}));
}

} // namespace
