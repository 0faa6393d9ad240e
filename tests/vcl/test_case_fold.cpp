// Letter case ignored, one rule on every port: Unicode's simple case folding.
#include "vcl/CaseFold.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Simple folding maps one code point to one code point and leaves a text's length alone. So U+00DF
// matches its capital U+1E9E, but not "ss", which is a letter longer.
TEST(CaseFold, TextsMatchAsSimpleCaseFoldingSays)
{
    const struct
    {
        const char* what;
        std::u16string a;
        std::u16string b;
        bool same;
    } cases[] = {
        {"ASCII", u"spIn0F", u"SPIN0f", true},
        {"ASCII next to the letters", u"@[`{", u"`{@[", false},
        {"different lengths", u"Lamp", u"Lamps", false},
        {"final and capital sigma", u"\u03C2x", u"\u03A3X", true},
        {"small and capital sigma", u"\u03C3", u"\u03A3", true},
        {"Kelvin sign and k", u"\u212Aey", u"KEY", true},
        {"long s and s", u"\u017F", u"S", true},
        {"Latin-1 letters", u"\u00C4\u00D6\u00DE", u"\u00E4\u00F6\u00FE", true},
        {"multiplication and division signs", u"\u00D7", u"\u00F7", false},
        {"upper and lower case alternating", u"\u0100\u0102\u012E", u"\u0101\u0103\u012F", true},
        {"the odd one out of an alternating run", u"\u0130", u"i", false},
        {"dotless i and I", u"\u0131", u"I", false},
        {"sharp s and its capital", u"\u00DF", u"\u1E9E", true},
        {"sharp s is no ss", u"\u00DF", u"ss", false},
        {"Cherokee small and capital", u"\uAB70", u"\u13A0", true},
        {"Greek with a tonos", u"\u0386", u"\u03AC", true},
        {"Cyrillic", u"\u0416\u0401", u"\u0436\u0451", true},
        {"Armenian", u"\u0531", u"\u0561", true},
        {"Georgian Mtavruli", u"\u1C90", u"\u10D0", true},
        {"fullwidth letters", u"\uFF21", u"\uFF41", true},
        {"Deseret, a surrogate pair", u"\U00010400", u"\U00010428", true},
        {"Adlam, a surrogate pair", u"\U0001E900", u"\U0001E922", true},
        {"a pair and a pair one apart", u"\U00010400", u"\U00010401", false},
        {"a lone high surrogate", u"\xD801", u"\xD801", true},
        {"a lone high surrogate and a pair", u"\xD801x", u"\U00010428", false},
        {"a lone low surrogate", u"\xDC00", u"\xDC28", false},
        {"CJK, no case", u"\u4E2D", u"\u4E2D", true},
    };
    // Both orders are tried, because a comparison that folded just one side could pass in one of
    // them.
    for (const auto& c : cases) {
        EXPECT_EQ(vcl::SameTextIgnoringCase(c.a, c.b), c.same) << c.what;
        EXPECT_EQ(vcl::SameTextIgnoringCase(c.b, c.a), c.same) << c.what;
    }
}

// Most letters here fold to the small one, but Cherokee goes the other way: U+AB70 gives the
// capital U+13A0. Code points without a simple folding, such as U+0149 and U+10FFFF, come back
// unchanged. U+1E921 is the last Adlam capital and gains 0x22; U+1E922, the next, is already
// small.
TEST(CaseFold, CodePointsFoldToTheSmallLetter)
{
    const std::pair<char32_t, char32_t> cases[] = {
        {U'A', U'a'},       {U'z', U'z'},       {U'0', U'0'},         {0x00B5, 0x03BC},
        {0x0178, 0x00FF},   {0x0149, 0x0149},   {0x1E9E, 0x00DF},     {0x212A, U'k'},
        {0x2126, 0x03C9},   {0x13F8, 0x13F0},   {0xAB70, 0x13A0},     {0x10400, 0x10428},
        {0x1E921, 0x1E943}, {0x1E922, 0x1E922}, {0x10FFFF, 0x10FFFF}, {0xFF3A, 0xFF5A},
    };
    // Compared as integers, with the input in hex, so that a failure names the code points by
    // number.
    for (const auto& [c, folded] : cases)
        EXPECT_EQ(std::uint32_t(vcl::FoldCase(c)), std::uint32_t(folded))
            << std::hex << std::uint32_t(c);
}

} // namespace
