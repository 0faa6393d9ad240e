// Finding a form's components by name: what the name index must keep from a
// plain case-insensitive search of the components in creation order.
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

/// A form holding plain components named as given, in that order.
class Components : public ::testing::Test
{
protected:
    vcl::TForm form;

    QObject* Add(const QString& name)
    {
        auto* component = new QObject(&form);
        component->setObjectName(name);
        form.InsertComponent(component);
        return component;
    }
};

TEST_F(Components, EveryNameIsFoundInEitherCaseAndNothingElse)
{
    // Enough names that lookups probe past each other and wrap around.
    std::vector<QObject*> added;
    for (int n = 0; n < 300; ++n)
        added.push_back(Add(u"Item"_qs + vcl::IntToHex(std::uint32_t(n), 2)));
    for (int n = 0; n < 300; ++n) {
        const QString name = added[std::size_t(n)]->objectName();
        EXPECT_EQ(form.FindComponent(name), added[std::size_t(n)]) << name.toStdString();
        EXPECT_EQ(form.FindComponent(name.toLower()), added[std::size_t(n)]);
        EXPECT_EQ(form.FindComponent(name.toUpper()), added[std::size_t(n)]);
    }
    for (const char* absent : {"Item", "Item1", "Item0012", "Item12C", "tem12", "", "Item 12"})
        EXPECT_EQ(form.FindComponent(QString::fromLatin1(absent)), nullptr) << absent;
}

TEST_F(Components, OnlyLettersFoldWhateverTheNameLengthAndPosition)
{
    // The name index folds four code units at a time: each pair differs
    // only in a character next to A-Z or a-z ('@' '`', '[' '{'), or in the
    // bit that folding sets, at every place of every word, the last word
    // short or whole, and past the longest name a lookup folds in place.
    for (const qsizetype length : {1, 2, 3, 4, 5, 7, 8, 9, 31, 32, 33, 40}) {
        for (qsizetype at = 0; at < length; ++at) {
            vcl::TForm local;
            const auto add = [&](const QString& name) {
                auto* component = new QObject(&local);
                component->setObjectName(name);
                local.InsertComponent(component);
                return component;
            };
            QString base(length, u'm');
            const auto with = [&](char16_t c) { return QString(base).replace(at, 1, QChar(c)); };
            QObject* at_ = add(with(u'@'));
            QObject* bracket = add(with(u'['));
            QObject* z = add(with(u'z'));
            const std::pair<char16_t, QObject*> cases[] = {
                {u'@', at_}, {u'`', nullptr}, {u'[', bracket}, {u'{', nullptr},
                {u'Z', z},   {u'z', z},       {u'y', nullptr},
            };
            for (const auto& [c, expected] : cases)
                EXPECT_EQ(local.FindComponent(with(c)), expected)
                    << length << " " << at << " " << char(c);
            EXPECT_EQ(local.FindComponent(base.toUpper().replace(at, 1, u'Z')), z) << length;
            EXPECT_EQ(local.FindComponent(with(u'z').chopped(1)), nullptr) << length;
        }
    }
}

TEST_F(Components, TheFirstCreatedWinsAmongNamesEqualButForCase)
{
    Add(u"Other"_qs);
    QObject* first = Add(u"Lamp"_qs);
    Add(u"LAMP"_qs);
    Add(u"lamp"_qs);
    for (const char* lookup : {"lamp", "LAMP", "Lamp", "lAmP"})
        EXPECT_EQ(form.FindComponent(QString::fromLatin1(lookup)), first) << lookup;
}

TEST_F(Components, ARenamedComponentIsFoundByItsNewNameOnly)
{
    QObject* lamp = Add(u"Lamp"_qs);
    QObject* bell = Add(u"Bell"_qs);
    ASSERT_EQ(form.FindComponent(u"lamp"_qs), lamp);
    lamp->setObjectName(u"Light"_qs);
    EXPECT_EQ(form.FindComponent(u"LIGHT"_qs), lamp);
    EXPECT_EQ(form.FindComponent(u"Lamp"_qs), nullptr);
    // A later component taking a freed name.
    bell->setObjectName(u"lamp"_qs);
    EXPECT_EQ(form.FindComponent(u"Lamp"_qs), bell);
    // Added after lookups were made.
    QObject* horn = Add(u"Horn"_qs);
    EXPECT_EQ(form.FindComponent(u"horn"_qs), horn);
}

TEST_F(Components, ADestroyedComponentLeavesTheFormAndItsNameIndex)
{
    QObject* lamp = Add(u"Lamp"_qs);
    QObject* bell = Add(u"Bell"_qs);
    QObject* horn = Add(u"Horn"_qs);
    ASSERT_EQ(form.FindComponent(u"bell"_qs), bell);
    delete bell;
    EXPECT_EQ(form.FindComponent(u"Bell"_qs), nullptr);
    EXPECT_EQ(form.FindComponent(u"HORN"_qs), horn);
    EXPECT_EQ(form.Components(), (std::vector<QObject*>{lamp, horn}));
    // A later component may take the name, and the next in creation order
    // is found once the first of two equal names goes.
    QObject* second = Add(u"lamp"_qs);
    delete lamp;
    EXPECT_EQ(form.FindComponent(u"Lamp"_qs), second);
    EXPECT_EQ(form.Components(), (std::vector<QObject*>{horn, second}));
}

TEST_F(Components, NamesBeyondAsciiFoldAsQtFoldsThem)
{
    // U+212A KELVIN SIGN folds to k; U+00C4 and U+00E4 are one letter in two
    // cases; 'I' and U+0131 (dotless i) are not.
    QObject* kelvin = Add(u"\u212Aey"_qs);
    QObject* key = Add(u"Key"_qs);
    QObject* umlaut = Add(u"\u00C4x"_qs);
    QObject* pin = Add(u"PIN"_qs);
    EXPECT_EQ(form.FindComponent(u"key"_qs), kelvin);
    EXPECT_EQ(form.FindComponent(u"KEY"_qs), kelvin);
    EXPECT_EQ(form.FindComponent(u"\u212AEY"_qs), kelvin);
    EXPECT_EQ(form.FindComponent(u"\u00E4X"_qs), umlaut);
    EXPECT_EQ(form.FindComponent(u"ax"_qs), nullptr);
    EXPECT_EQ(form.FindComponent(u"p\u0131n"_qs), nullptr);
    EXPECT_EQ(form.FindComponent(u"pin"_qs), pin);
    // The ASCII name after the one that folds to it is still found itself
    // once that one is renamed.
    kelvin->setObjectName(u"Kelvin"_qs);
    EXPECT_EQ(form.FindComponent(u"KEY"_qs), key);
}

TEST(InlineString, BuildsWhatIntToHexBuildsAndRefusesToOverflow)
{
    const std::pair<std::uint32_t, int> cases[] = {
        {0, 0}, {0, 1}, {0, 2}, {10, 2}, {15, 2}, {0x1AB, 2}, {0xFFFFFFFF, 2}, {0xAB, 8}, {7, -1},
    };
    for (const auto& [value, digits] : cases) {
        vcl::InlineString<12> text(u"x");
        text.AppendHex(value, digits);
        EXPECT_EQ(text.View(), u"x"_qs + vcl::IntToHex(value, digits)) << value << " " << digits;
    }
    vcl::InlineString<4> name(u"spIn");
    EXPECT_THROW(name.AppendHex(0, 1), std::length_error);
    EXPECT_EQ(name.View(), u"spIn"_qs);
    EXPECT_THROW(vcl::InlineString<3>(u"spIn"), std::length_error);
}

} // namespace
