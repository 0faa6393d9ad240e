// The platform's text type: UTF-16 code units, kept exactly, and the UTF-8
// it is read from and written to (an exception's what(), a path).
#include "support/Strings.h"
#include "vcl/String.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using vcl::String;

TEST(String, ReadsUtf8AndReplacesWhatIsNoCharacter)
{
    // A bad sequence becomes one U+FFFD as a whole: the three bytes ED A0 80 give a single
    // replacement, not three. A byte that breaks a sequence off is not swallowed with it, so E2
    // followed by x gives U+FFFD and then x.
    const struct
    {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    } cases[] = {
        {"empty", "", u""},
        {"ASCII", "spIn0F", u"spIn0F"},
        {"two bytes", "\xC3\x84x", u"\u00C4x"},
        {"three bytes", "\xE2\x84\xAA", u"\u212A"},
        {"four bytes, a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
        {"a sequence cut short", "a\xE2\x84", u"a\uFFFD"},
        {"a sequence cut by ASCII", "\xE2x", u"\uFFFDx"},
        {"an overlong encoding", "\xC0\xAF", u"\uFFFD"},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"no lead byte at all", "\xFF", u"\uFFFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String::FromUtf8(c.utf8).Std(), c.utf16) << c.what;
}

TEST(String, WritesUtf8APairAsOneCharacterAndALoneSurrogateAsTheReplacement)
{
    const auto units = [](std::initializer_list<char16_t> list) { return std::u16string(list); };
    // A lone surrogate uses up one code unit only: in D800 D800 DFFF the first becomes EF BF BD
    // and the second still pairs with DFFF, giving U+103FF, written F0 90 8F BF.
    const struct
    {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"Card Not Found!!", "Card Not Found!!"},
        {u"\u00C4\u212A", "\xC3\x84\xE2\x84\xAA"},
        {u"\U0001F600", "\xF0\x9F\x98\x80"},
        // Pairs at the ends of the two surrogate ranges.
        {units({0xD800, 0xDC00}), "\xF0\x90\x80\x80"},
        {units({0xD800, 0xDFFF}), "\xF0\x90\x8F\xBF"},
        {units({0xDBFF, 0xDC00}), "\xF4\x8F\xB0\x80"},
        {units({0xDBFF, 0xDFFF}), "\xF4\x8F\xBF\xBF"},
        {std::u16string(1, char16_t(0xD800)) + u"x", "\xEF\xBF\xBDx"},
        {u"x" + std::u16string(1, char16_t(0xDC00)), "x\xEF\xBF\xBD"},
        {units({0xDFFF, 0xD800}), "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {units({0xD800, 0xD800, 0xDFFF}), "\xEF\xBF\xBD\xF0\x90\x8F\xBF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(String(c.utf16).ToUtf8(), c.utf8);
}

TEST(String, ComparesAndJoinsCodeUnitsAsTheyAre)
{
    // The plain literal stands on the left, so joining has to work when only the right operand is
    // a String.
    const String name = u"spIn" + String(u"0F");
    EXPECT_EQ(name, u"spIn0F");
    EXPECT_EQ(name, vcl::StringView(u"spIn0F"));
    EXPECT_FALSE(name == u"SPIN0F") << "equality is exact; FindComponent ignores case";
    EXPECT_EQ(name.Length(), 6u);
    EXPECT_EQ(name.Mid(4), u"0F");
    // A start past the end, 9 in a text of 6 units, gives an empty text; std::u16string::substr
    // would throw there.
    EXPECT_EQ(name.Mid(9), u"");
    EXPECT_TRUE(String(u"Error.").EndsWith(u'.'));
    EXPECT_FALSE(String().EndsWith(u'.'));
    EXPECT_TRUE(String(u"a") < String(u"b"));
}

} // namespace
