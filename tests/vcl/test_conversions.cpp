// The platform's number conversions and the default title rule: shared code,
// tested without any toolkit.
#include "support/Strings.h"
#include "vcl/Dialogs.h"
#include "vcl/SysUtils.h"

#include <gtest/gtest.h>
#include <optional>

using vcl::StrToInt;

namespace {

// One input and its outcome. In the table {} stands for nullopt, so {"-0", 0} expects the number
// zero while {"-", {}} expects a refusal.
struct Case
{
    const char* text;
    std::optional<std::int32_t> value; // nullopt: rejected
};

// A table of cases, grouped a kind to a line.
// clang-format off
const Case kCases[] = {
    // decimal, signs, leading zeros
    {"0", 0}, {"8", 8}, {"0008", 8}, {"+5", 5}, {"-1", -1}, {"-0", 0},
    // leading blanks only
    {"   42", 42}, {" -7", -7}, {"\t1", {}}, {"1 ", {}}, {" 1 ", {}}, {"- 5", {}},
    // the 32-bit limits
    {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", {}},
    {"-2147483649", {}}, {"99999999999999999999", {}},
    // each hexadecimal prefix, either case of digits
    {"$A", 10}, {"$a", 10}, {"xff", 255}, {"XfF", 255}, {"0x1F", 31}, {"0X1f", 31},
    {"  $10", 16}, {"$FFFFFFFF", -1}, {"$7FFFFFFF", INT32_MAX}, {"$000000010", 16},
    {"$100000000", {}}, {"$", {}}, {"0x", {}}, {"x", {}}, {"$G", {}}, {"$A ", {}},
    {"-$A", {}}, {"+0x1", {}}, {"0xx1", {}},
    // empty, blanks, garbage
    {"", {}}, {"   ", {}}, {"+", {}}, {"-", {}}, {"abc", {}}, {"12a", {}}, {"1.0", {}},
    {"1e3", {}}, {"١", {}} /* a digit of another script */,
};
// clang-format on

TEST(StrToInt, AcceptsExactlyTheDocumentedForms)
{
    // Hexadecimal covers the full 32 bits and wraps to negative, so "$FFFFFFFF" is -1, while
    // decimal 2147483648 is refused. The limit is on the value, not the digit count: "$000000010"
    // has nine digits and is 16. A sign and a prefix do not combine.
    for (const Case& c : kCases) {
        const vcl::String text = vcl::String::FromUtf8(c.text);
        SCOPED_TRACE(c.text);
        // This asks whether a value is expected at all, not whether it is nonzero, so the zero
        // cases take this branch too.
        if (c.value) {
            EXPECT_EQ(StrToInt(text), *c.value);
        } else {
            // ADD_FAILURE records the failure without throwing, so the loop goes on to the next
            // case. An exception of another type is not caught here and fails the test.
            try {
                StrToInt(text);
                ADD_FAILURE() << "accepted";
            } catch (const vcl::EConvertError& e) {
                // The message quotes the input untrimmed: " 1 " is reported with both its blanks
                // inside the quotes.
                EXPECT_EQ(e.Message(), u"'" + text + u"' is not a valid integer value");
            }
        }
    }
}

// Narrowing to Word keeps the value modulo 65536: 70000 is 0x11170, which leaves 0x1170 = 4464,
// and -1 becomes 65535.
TEST(StrToInt, StoredWordIsTheLow16Bits)
{
    const std::pair<const char*, vcl::Word> cases[] = {
        {"65536", 0},    {"65538", 2},       {"-1", 65535},
        {"70000", 4464}, {"$12345", 0x2345}, {"-2147483648", 0},
    };
    for (const auto& [text, word] : cases)
        EXPECT_EQ(vcl::Word(StrToInt(vcl::String::FromUtf8(text))), word) << text;
}

// The digit count is a minimum, filled with leading zeros, and never cuts: 0x1AB asked for with 2
// digits stays "1AB". Even a count of 0 gives one digit for zero.
TEST(IntToHexAndIntToStr, FormatAsTheIndicatorNamesNeed)
{
    EXPECT_EQ(vcl::IntToHex(0, 2), vcl::String(u"00"));
    EXPECT_EQ(vcl::IntToHex(10, 2), vcl::String(u"0A"));
    EXPECT_EQ(vcl::IntToHex(15, 2), vcl::String(u"0F"));
    EXPECT_EQ(vcl::IntToHex(0x1AB, 2), vcl::String(u"1AB"));
    EXPECT_EQ(vcl::IntToHex(0xFFFFFFFF, 2), vcl::String(u"FFFFFFFF"));
    EXPECT_EQ(vcl::IntToHex(0xAB, 10), vcl::String(u"00000000AB"));
    EXPECT_EQ(vcl::IntToHex(0, 0), vcl::String(u"0"));
    EXPECT_EQ(vcl::IntToStr(65535), vcl::String(u"65535"));
    EXPECT_EQ(vcl::IntToStr(-1), vcl::String(u"-1"));
}

// The first letter keeps its case and the rest is lowered: "DioDemo.v2.exe" is cut to "DioDemo",
// not "DioDemo.v2", and becomes "Diodemo", while "diodemo" gets no capital.
TEST(DefaultTitle, IsTheFileNameCutAtItsFirstDotAfterTheFirstLetterLowered)
{
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/diodemo", "diodemo"},
        {"/opt/x/DIODEMO.EXE", "Diodemo"},
        {"C:/tools/DioDemo.v2.exe", "Diodemo"},
        {"relative/Panel", "Panel"},
    };
    for (const auto& [path, title] : cases)
        EXPECT_EQ(vcl::DefaultTitle(vcl::String::FromUtf8(path)), vcl::String::FromUtf8(title));
}

TEST(Exceptions, CarryTheOperatorsMessageAndItsUtf8)
{
    // Message() gives the text in UTF-16 and what() the same text in UTF-8, where U+00C4 is the
    // two bytes C3 84.
    const vcl::Exception error(u"'\u00C4' is not a valid integer value");
    EXPECT_EQ(error.Message(), u"'\u00C4' is not a valid integer value");
    EXPECT_STREQ(error.what(), "'\xC3\x84' is not a valid integer value");

    // A checked cast refuses null and an object of another class alike.
    struct Wanted : vcl::TObject
    {
    };
    struct Other : vcl::TObject
    {
    };
    Other other;
    // The casts give both entries one type, without which the braced list could not be deduced.
    for (vcl::TObject* object :
         {static_cast<vcl::TObject*>(nullptr), static_cast<vcl::TObject*>(&other)}) {
        try {
            vcl::As<Wanted>(object);
            ADD_FAILURE() << "cast accepted";
        } catch (const vcl::EInvalidCast& e) {
            EXPECT_EQ(e.Message(), u"Invalid class typecast");
        }
    }
}

} // namespace
