#include "window/Form1.h"

#include "vcl/SysUtils.h"

namespace window {

using namespace vcl;
using CC = ComponentClass;

namespace {

FontDescription Font(int height, TColor color, TFontCharset charset, bool bold = false)
{
    return {u"MS Sans Serif", height, bold, color, charset};
}

const FontDescription kBold13White = Font(13, clWhite, TFontCharset::Default, true);

// What an indicator's colour says to a screen reader: the poller paints red
// for a 1 (lit), black for a 0 and grey when the board could not be read.
const ColorWords kInputWords = {{clRed, u"on", true}, {clBlack, u"off"}, {clGray, u"no reading"}};

// The two rows of components the rules below expand into many.
enum class Expand { None, OutputBoxes, InputIndicators };

struct Row
{
    ComponentDescription component;
    Expand expand = Expand::None;
};

// Bits 0-7 run left to right in the upper row, 8-15 in the lower one.
constexpr int Column(int bit)
{
    return bit % 8;
}
constexpr int Line(int bit)
{
    return bit / 8;
}

// The output check box of bit t: CheckBox(t+1), Tag t, tab order t. It has
// no caption, so a screen reader gets a name: "Output" and the digit above it.
ComponentDescription OutputBox(int t)
{
    return {.name = u"CheckBox" + IntToStr(t + 1),
            .cls = CC::CheckBox,
            .parent = u"GroupBox1",
            .bounds = {39 + 26 * Column(t), 39 + 39 * Line(t), 14, 14},
            .accessibleName = u"Output " + IntToHex(std::uint32_t(t), 1),
            .tabOrder = t,
            .tag = t,
            .events = {{u"OnClick", u"CheckBox1Click"}}};
}

// The grey shadow circle of bit t: Shape(2t+1), 4 px left of and 7 px below
// its indicator's rectangle.
ComponentDescription Shadow(int t)
{
    return {.name = u"Shape" + IntToStr(2 * t + 1),
            .cls = CC::Shape,
            .parent = u"GroupBox2",
            .bounds = {39 + 26 * Column(t), 46 + 39 * Line(t), 14, 13},
            .shape = TShapeType::stCircle,
            .brushColor = clGray};
}

// The indicator of input t: "spIn" and t in two upper-case hex digits. A
// screen reader calls it "Input" and the digit above it.
ComponentDescription Indicator(int t)
{
    return {.name = u"spIn" + IntToHex(std::uint32_t(t), 2),
            .cls = CC::Shape,
            .parent = u"GroupBox2",
            .bounds = {43 + 26 * Column(t), 39 + 39 * Line(t), 14, 24},
            .accessibleName = u"Input " + IntToHex(std::uint32_t(t), 1),
            .tag = t,
            .shape = TShapeType::stCircle,
            .brushColor = clBlack,
            .accessibleValues = kInputWords};
}

std::vector<String> Numbers(int first, int last)
{
    std::vector<String> list;
    for (int n = first; n <= last; ++n)
        list.push_back(IntToStr(n));
    return list;
}

// The single components in creation order, with a marker where each group of
// repeated ones is created.
std::vector<Row> Rows()
{
    // A table, one component to a row: kept as laid out, not one field a line.
    // clang-format off
    return {
        {{.name = u"Button1", .cls = CC::Button, .parent = u"Form1",
          .bounds = {299, 183, 86, 58}, .caption = u"Button1",
          .font = Font(15, clBlack, TFontCharset::Ansi, true), .tabOrder = 0,
          .events = {{u"OnClick", u"Button1Click"}}}},
        {{.name = u"Button2", .cls = CC::Button, .parent = u"Form1",
          .bounds = {392, 184, 57, 57}, .caption = u"Exit",
          .font = Font(16, clBlack, TFontCharset::Ansi), .tabOrder = 1,
          .events = {{u"OnClick", u"Button2Click"}}}},
        {{.name = u"GroupBox1", .cls = CC::GroupBox, .parent = u"Form1",
          .bounds = {19, 11, 266, 104}, .caption = u" Digital Output Set ", .color = clLime,
          .enabled = false, .tabOrder = 2}},
        {{.name = u"Label3", .cls = CC::Label, .parent = u"GroupBox1",
          .bounds = {39, 20, 189, 13},
          .caption = u" 0       1       2      3       4       5      6      7",
          .font = Font(11, clBlue, TFontCharset::Ansi)}},
        {{.name = u"Label4", .cls = CC::Label, .parent = u"GroupBox1",
          .bounds = {39, 59, 192, 13},
          .caption = u" 8      9       A       B      C      D      E       F",
          .font = Font(11, clBlue, TFontCharset::Ansi)}},
        {{}, Expand::OutputBoxes},
        {{.name = u"GroupBox2", .cls = CC::GroupBox, .parent = u"Form1",
          .bounds = {19, 130, 266, 110}, .caption = u" Digital Input Status ",
          .color = clYellow, .tabOrder = 3}},
        {{}, Expand::InputIndicators},
        {{.name = u"Label5", .cls = CC::Label, .parent = u"GroupBox2",
          .bounds = {46, 20, 186, 13},
          .caption = u"0       1       2      3       4      5       6      7",
          .font = Font(11, clBlue, TFontCharset::Ansi)}},
        {{.name = u"Label6", .cls = CC::Label, .parent = u"GroupBox2",
          .bounds = {46, 65, 189, 13},
          .caption = u"8      9       A       B      C      D      E      F ",
          .font = Font(11, clBlue, TFontCharset::Ansi)}},
        {{.name = u"GroupBox4", .cls = CC::GroupBox, .parent = u"Form1",
          .bounds = {298, 15, 151, 162}, .caption = u" Board Setting ",
          .color = TColor(16744576), .tabOrder = 4}},
        {{.name = u"Label1", .cls = CC::Label, .parent = u"GroupBox4",
          .bounds = {9, 20, 61, 13}, .caption = u"TotalBoard : ",
          .focusControl = u"eTotal", .font = Font(11, clWhite, TFontCharset::Ansi)}},
        {{.name = u"Label8", .cls = CC::Label, .parent = u"GroupBox4",
          .bounds = {4, 49, 67, 13}, .caption = u"ActiveBoard : ",
          .focusControl = u"eSelect", .font = Font(11, clWhite, TFontCharset::Ansi)}},
        {{.name = u"Port", .cls = CC::Label, .parent = u"GroupBox4",
          .bounds = {24, 80, 41, 16}, .caption = u"Port : ", .focusControl = u"ePort",
          .font = kBold13White}},
        {{.name = u"Label7", .cls = CC::Label, .parent = u"GroupBox4",
          .bounds = {24, 104, 37, 16}, .caption = u"SAn :", .focusControl = u"eSA",
          .font = kBold13White}},
        {{.name = u"Label2", .cls = CC::Label, .parent = u"GroupBox4",
          .bounds = {24, 128, 38, 16}, .caption = u"RAn :", .focusControl = u"eRA",
          .font = kBold13White}},
        {{.name = u"eTotal", .cls = CC::Edit, .parent = u"GroupBox4",
          .bounds = {72, 15, 46, 21}, .caption = u"0", .accessibleName = u"TotalBoard",
          .color = clYellow, .enabled = false, .tabOrder = 0}},
        {{.name = u"eSelect", .cls = CC::Edit, .parent = u"GroupBox4",
          .bounds = {72, 43, 46, 21}, .caption = u"0", .accessibleName = u"ActiveBoard",
          .color = clLime, .tabOrder = 1}},
        {{.name = u"ePort", .cls = CC::ComboBox, .parent = u"GroupBox4",
          .bounds = {64, 80, 65, 21}, .caption = u"0", .accessibleName = u"Port",
          .color = clSilver, .tabOrder = 2, .items = Numbers(0, 1), .itemHeight = 13,
          .events = {{u"OnClick", u"ePortClick"}}}},
        {{.name = u"eSA", .cls = CC::ComboBox, .parent = u"GroupBox4",
          .bounds = {64, 104, 65, 21}, .caption = u"0", .accessibleName = u"SAn",
          .color = clSilver, .tabOrder = 3, .items = Numbers(0, 7), .itemHeight = 13,
          .events = {{u"OnClick", u"eSAClick"}}}},
        {{.name = u"eRA", .cls = CC::ComboBox, .parent = u"GroupBox4",
          .bounds = {64, 128, 65, 21}, .caption = u"8", .accessibleName = u"RAn",
          .color = clSilver, .tabOrder = 4, .items = Numbers(8, 15), .itemHeight = 13,
          .events = {{u"OnChange", u"eRAChange"}}}},
        {{.name = u"Timer1", .cls = CC::Timer, .parent = u"Form1", .enabled = false,
          .interval = 100, .events = {{u"OnTimer", u"Timer1Timer"}}}},
        // clang-format on
    };
}

FormDescription Build()
{
    FormDescription form{
        .name = u"Form1",
        .caption = u"DI / DO Demo ",
        .frame = {290, 215, 463, 292},
        // What a classic frame of 463 x 292 leaves inside it.
        .clientSize = {455, 265},
        .color = TColor(8421440),
        .font = Font(10, clWindowText, TFontCharset::Default),
        .events = {{u"OnCreate", u"FormCreate"}, {u"OnClose", u"FormClose"}},
        .components = {},
    };
    for (Row& row : Rows()) {
        switch (row.expand) {
        case Expand::None:
            form.components.push_back(std::move(row.component));
            break;
        case Expand::OutputBoxes:
            for (int t = 0; t < 16; ++t)
                form.components.push_back(OutputBox(t));
            break;
        case Expand::InputIndicators:
            // Each indicator right after its shadow, so that it paints above it.
            for (int t = 0; t < 16; ++t) {
                form.components.push_back(Shadow(t));
                form.components.push_back(Indicator(t));
            }
            break;
        }
    }
    return form;
}

} // namespace

const FormDescription& Form1Description()
{
    static const FormDescription description = Build();
    return description;
}

} // namespace window
