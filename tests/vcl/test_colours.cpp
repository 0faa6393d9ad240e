// Colours as the form description stores them, as every port reads them.
#include "vcl/Graphics.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// The two decimal values show the byte order: 8421440 is 0x808040, so red is 0x40 = 64 and green
// and blue are 128; 16744576 is 0xFF8080, so blue, the highest of the three bytes, is 255.
TEST(Colours, PlainColoursAreRedInTheLowestByte)
{
    const struct
    {
        vcl::TColor color;
        vcl::RGB rgb;
    } cases[] = {
        {vcl::clBlack, {0, 0, 0}},
        {vcl::clRed, {255, 0, 0}},
        {vcl::clLime, {0, 255, 0}},
        {vcl::clBlue, {0, 0, 255}},
        {vcl::clYellow, {255, 255, 0}},
        {vcl::clGray, {128, 128, 128}},
        {vcl::TColor(8421440), {64, 128, 128}},
        {vcl::TColor(16744576), {128, 128, 255}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(vcl::IsSystemColor(c.color)) << c.color;
        EXPECT_EQ(vcl::ToRGB(c.color), c.rgb) << c.color;
    }
}

TEST(Colours, OnlyTheSystemColoursThePanelUsesAreNamed)
{
    EXPECT_TRUE(vcl::IsSystemColor(vcl::clWindowText));
    EXPECT_EQ(vcl::SystemColorOf(vcl::clWindowText), vcl::SystemColor::WindowText);
    // The first two have the top bit set, as a system colour does, yet must be refused rather than
    // mapped to some default; clRed is a plain colour.
    for (const vcl::TColor other : {vcl::TColor(0x80000005), vcl::TColor(0x8000000F), vcl::clRed})
        EXPECT_THROW(vcl::SystemColorOf(other), std::invalid_argument) << other;
}

} // namespace
