// Finding a form's components by name: what the name index must keep from a
// plain case-insensitive search of the components in creation order.
#include "support/Strings.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

using vcl::String;
using vcl::TComponent;

/// An owner holding plain components named as given, in that order.
class Components : public ::testing::Test
{
protected:
    TComponent form;

    TComponent* Add(const String& name)
    {
        auto* component = new TComponent(&form);
        component->SetName(name);
        return component;
    }
};

// ASCII letter case changed, as the lookups below try it.
String Lower(String text)
{
    for (std::size_t i = 0; i < text.Length(); ++i) {
        if (text[i] >= u'A' && text[i] <= u'Z')
            text.MutableData()[i] = char16_t(text[i] + 32);
    }
    return text;
}
String Upper(String text)
{
    for (std::size_t i = 0; i < text.Length(); ++i) {
        if (text[i] >= u'a' && text[i] <= u'z')
            text.MutableData()[i] = char16_t(text[i] - 32);
    }
    return text;
}

TEST_F(Components, EveryNameIsFoundInEitherCaseAndNothingElse)
{
    // Enough names that lookups probe past each other and wrap around.
    std::vector<TComponent*> added;
    for (int n = 0; n < 300; ++n)
        added.push_back(Add(u"Item" + vcl::IntToHex(std::uint32_t(n), 2)));
    for (int n = 0; n < 300; ++n) {
        const String name = added[std::size_t(n)]->Name();
        EXPECT_EQ(form.FindComponent(name), added[std::size_t(n)]) << name.ToUtf8();
        EXPECT_EQ(form.FindComponent(Lower(name)), added[std::size_t(n)]);
        EXPECT_EQ(form.FindComponent(Upper(name)), added[std::size_t(n)]);
    }
    for (const char* absent : {"Item", "Item1", "Item0012", "Item12C", "tem12", "", "Item 12"})
        EXPECT_EQ(form.FindComponent(String::FromUtf8(absent)), nullptr) << absent;
}

TEST_F(Components, AnAbsentNameIsNotFoundWhateverTheTableSize)
{
    // Sizes at and around each power of two, where a table sized too
    // tightly would have no empty slot to end a probe at.
    for (const int count : {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 64}) {
        TComponent local;
        for (int n = 0; n < count; ++n) {
            auto* component = new TComponent(&local);
            component->SetName(u"Item" + vcl::IntToStr(n));
        }
        for (const char* absent :
             {"", "x", "Itm", "Item", "ItemX", "Item-1", "Item99999", "ItemNumberNinetyNine"})
            EXPECT_EQ(local.FindComponent(String::FromUtf8(absent)), nullptr)
                << count << " " << absent;
        if (count > 0) {
            EXPECT_EQ(local.FindComponent(u"ITEM" + vcl::IntToStr(count - 1)),
                      local.Components().back())
                << count;
        }
    }
}

TEST_F(Components, OnlyLettersFoldWhateverTheNameLengthAndPosition)
{
    // The name index folds four code units at a time: each pair differs
    // only in a character next to A-Z or a-z ('@' '`', '[' '{'), or in the
    // bit that folding sets, at every place of every word, the last word
    // short or whole, and past the longest name a lookup folds in place.
    for (const std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 31, 32, 33, 40}) {
        for (std::size_t at = 0; at < length; ++at) {
            TComponent local;
            const auto add = [&](const String& name) {
                auto* component = new TComponent(&local);
                component->SetName(name);
                return component;
            };
            const String base(length, u'm');
            const auto with = [&](char16_t c) {
                String name = base;
                name.MutableData()[at] = c;
                return name;
            };
            TComponent* at_ = add(with(u'@'));
            TComponent* bracket = add(with(u'['));
            TComponent* z = add(with(u'z'));
            const std::pair<char16_t, TComponent*> cases[] = {
                {u'@', at_}, {u'`', nullptr}, {u'[', bracket}, {u'{', nullptr},
                {u'Z', z},   {u'z', z},       {u'y', nullptr},
            };
            for (const auto& [c, expected] : cases)
                EXPECT_EQ(local.FindComponent(with(c)), expected)
                    << length << " " << at << " " << char(c);
            String upper = Upper(base);
            upper.MutableData()[at] = u'Z';
            EXPECT_EQ(local.FindComponent(upper), z) << length;
            EXPECT_EQ(local.FindComponent(with(u'z').Mid(0, length - 1)), nullptr) << length;
        }
    }
}

TEST_F(Components, TheFirstCreatedWinsAmongNamesEqualButForCase)
{
    Add(String(u"Other"));
    TComponent* first = Add(String(u"Lamp"));
    Add(String(u"LAMP"));
    Add(String(u"lamp"));
    for (const char* lookup : {"lamp", "LAMP", "Lamp", "lAmP"})
        EXPECT_EQ(form.FindComponent(String::FromUtf8(lookup)), first) << lookup;
}

TEST_F(Components, ARenamedComponentIsFoundByItsNewNameOnly)
{
    TComponent* lamp = Add(String(u"Lamp"));
    TComponent* bell = Add(String(u"Bell"));
    ASSERT_EQ(form.FindComponent(String(u"lamp")), lamp);
    lamp->SetName(String(u"Light"));
    EXPECT_EQ(form.FindComponent(String(u"LIGHT")), lamp);
    EXPECT_EQ(form.FindComponent(String(u"Lamp")), nullptr);
    // A later component taking a freed name.
    bell->SetName(String(u"lamp"));
    EXPECT_EQ(form.FindComponent(String(u"Lamp")), bell);
    // Added after lookups were made.
    TComponent* horn = Add(String(u"Horn"));
    EXPECT_EQ(form.FindComponent(String(u"horn")), horn);
}

TEST_F(Components, ADestroyedComponentLeavesTheFormAndItsNameIndex)
{
    TComponent* lamp = Add(String(u"Lamp"));
    TComponent* bell = Add(String(u"Bell"));
    TComponent* horn = Add(String(u"Horn"));
    ASSERT_EQ(form.FindComponent(String(u"bell")), bell);
    delete bell;
    EXPECT_EQ(form.FindComponent(String(u"Bell")), nullptr);
    EXPECT_EQ(form.FindComponent(String(u"HORN")), horn);
    EXPECT_EQ(form.Components(), (std::vector<TComponent*>{lamp, horn}));
    // A later component may take the name, and the next in creation order
    // is found once the first of two equal names goes.
    TComponent* second = Add(String(u"lamp"));
    delete lamp;
    EXPECT_EQ(form.FindComponent(String(u"Lamp")), second);
    EXPECT_EQ(form.Components(), (std::vector<TComponent*>{horn, second}));
}

TEST_F(Components, NamesBeyondAsciiFoldAsCaseFoldingFoldsThem)
{
    // U+212A KELVIN SIGN folds to k; U+00C4 and U+00E4 are one letter in two
    // cases; 'I' and U+0131 (dotless i) are not; final and capital sigma
    // both fold to the small one, on every port (vcl/CaseFold.h).
    TComponent* kelvin = Add(String(u"\u212Aey"));
    TComponent* key = Add(String(u"Key"));
    TComponent* umlaut = Add(String(u"\u00C4x"));
    TComponent* pin = Add(String(u"PIN"));
    TComponent* sigma = Add(String(u"\u03C2x"));
    TComponent* longer = Add(String(u"Lamp\u00C4Number9"));
    EXPECT_EQ(form.FindComponent(String(u"\u03A3X")), sigma);
    EXPECT_EQ(form.FindComponent(String(u"\u03C3x")), sigma);
    EXPECT_EQ(form.FindComponent(String(u"LAMP\u00E4NUMBER9")), longer);
    EXPECT_EQ(form.FindComponent(String(u"key")), kelvin);
    EXPECT_EQ(form.FindComponent(String(u"KEY")), kelvin);
    EXPECT_EQ(form.FindComponent(String(u"\u212AEY")), kelvin);
    EXPECT_EQ(form.FindComponent(String(u"\u00E4X")), umlaut);
    EXPECT_EQ(form.FindComponent(String(u"ax")), nullptr);
    EXPECT_EQ(form.FindComponent(String(u"p\u0131n")), nullptr);
    EXPECT_EQ(form.FindComponent(String(u"pin")), pin);
    // The ASCII name after the one that folds to it is still found itself
    // once that one is renamed.
    kelvin->SetName(String(u"Kelvin"));
    EXPECT_EQ(form.FindComponent(String(u"KEY")), key);
}

TEST(InlineString, BuildsWhatIntToHexBuildsAndRefusesToOverflow)
{
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0}, {0, 1}, {0, 2}, {10, 2}, {15, 2}, {0x1AB, 2}, {0xFFFFFFFF, 2}, {0xAB, 8}, {7, -1},
    };
    for (const auto& [value, digits] : cases) {
        vcl::InlineString<12> text(u"x");
        text.AppendHex(value, digits);
        EXPECT_EQ(String(text.View()), u"x" + vcl::IntToHex(value, digits))
            << value << " " << digits;
    }
    vcl::InlineString<4> name(u"spIn");
    EXPECT_THROW(name.AppendHex(0, 1), std::length_error);
    EXPECT_EQ(String(name.View()), String(u"spIn"));
    EXPECT_THROW(vcl::InlineString<3>(u"spIn"), std::length_error);
}

} // namespace
