// The main window as built on the Qt port: its widgets, where they sit, what
// they show and how they look right after start-up. Which components exist,
// in what order, with what states, is the shared table's
// (panel/test_panel_startup.cpp).
#include "support/PanelTest.h"
#include "vcl/ComboBox.h"
#include "vcl/StdCtrls.h"
#include "vcl/Timer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QRawFont>
#include <cstdlib>
#include <string_view>

namespace {

enum class Kind { Button, GroupBox, Label, CheckBox, Edit, ComboBox, Shape, Timer };

bool IsKind(vcl::TComponent* object, Kind kind)
{
    switch (kind) {
    case Kind::Button:
        return dynamic_cast<vcl::TButton*>(object) != nullptr;
    case Kind::GroupBox:
        return dynamic_cast<vcl::TGroupBox*>(object) != nullptr;
    case Kind::Label:
        return dynamic_cast<vcl::TLabel*>(object) != nullptr;
    case Kind::CheckBox:
        return dynamic_cast<vcl::TCheckBox*>(object) != nullptr;
    case Kind::Edit:
        return dynamic_cast<vcl::TEdit*>(object) != nullptr;
    case Kind::ComboBox:
        return dynamic_cast<vcl::TComboBox*>(object) != nullptr;
    case Kind::Shape:
        return dynamic_cast<vcl::TShape*>(object) != nullptr;
    case Kind::Timer:
        return dynamic_cast<vcl::TTimer*>(object) != nullptr;
    }
    return false;
}

/// What a control shows as its caption or text.
QString CaptionOf(QWidget* widget)
{
    if (auto* button = dynamic_cast<QAbstractButton*>(widget))
        return button->text();
    if (auto* group = dynamic_cast<QGroupBox*>(widget))
        return group->title();
    if (auto* label = dynamic_cast<QLabel*>(widget))
        return label->text();
    if (auto* edit = dynamic_cast<QLineEdit*>(widget))
        return edit->text();
    if (auto* combo = dynamic_cast<QComboBox*>(widget))
        return combo->currentText();
    return u"<no caption>"_qs;
}

QString Hex2(int n)
{
    return QString::asprintf("%02X", n);
}

const QString kL3 = u" 0       1       2      3       4       5      6      7"_qs;
const QString kL4 = u" 8      9       A       B      C      D      E       F"_qs;
const QString kL5 = u"0       1       2      3       4      5       6      7"_qs;
const QString kL6 = u"8      9       A       B      C      D      E      F "_qs;

struct Single
{
    const char* name;
    Kind kind;
    const char* parent;
    QRect bounds;
    QString caption; // after start-up: Button1 has become "Active"
};

const Single kSingles[] = {
    {"Button1", Kind::Button, "Form1", {299, 183, 86, 58}, u"Active"_qs},
    {"Button2", Kind::Button, "Form1", {392, 184, 57, 57}, u"Exit"_qs},
    {"GroupBox1", Kind::GroupBox, "Form1", {19, 11, 266, 104}, u" Digital Output Set "_qs},
    {"Label3", Kind::Label, "GroupBox1", {39, 20, 189, 13}, kL3},
    {"Label4", Kind::Label, "GroupBox1", {39, 59, 192, 13}, kL4},
    {"GroupBox2", Kind::GroupBox, "Form1", {19, 130, 266, 110}, u" Digital Input Status "_qs},
    {"Label5", Kind::Label, "GroupBox2", {46, 20, 186, 13}, kL5},
    {"Label6", Kind::Label, "GroupBox2", {46, 65, 189, 13}, kL6},
    {"GroupBox4", Kind::GroupBox, "Form1", {298, 15, 151, 162}, u" Board Setting "_qs},
    {"Label1", Kind::Label, "GroupBox4", {9, 20, 61, 13}, u"TotalBoard : "_qs},
    {"Label8", Kind::Label, "GroupBox4", {4, 49, 67, 13}, u"ActiveBoard : "_qs},
    {"Port", Kind::Label, "GroupBox4", {24, 80, 41, 16}, u"Port : "_qs},
    {"Label7", Kind::Label, "GroupBox4", {24, 104, 37, 16}, u"SAn :"_qs},
    {"Label2", Kind::Label, "GroupBox4", {24, 128, 38, 16}, u"RAn :"_qs},
    {"eTotal", Kind::Edit, "GroupBox4", {72, 15, 46, 21}, u"1"_qs}, // the fake's one board
    {"eSelect", Kind::Edit, "GroupBox4", {72, 43, 46, 21}, u"0"_qs},
    {"ePort", Kind::ComboBox, "GroupBox4", {64, 80, 65, 21}, u"0"_qs},
    {"eSA", Kind::ComboBox, "GroupBox4", {64, 104, 65, 21}, u"0"_qs},
    {"eRA", Kind::ComboBox, "GroupBox4", {64, 128, 65, 21}, u"8"_qs},
};

// A launched panel (one board on the fake driver) in its idle state.
class FormLayoutTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Launch();
        ASSERT_EQ(fake::Calls(), std::vector{fake::Init()});
        ASSERT_TRUE(boxes.empty());
    }

    vcl::TComponent* Component(const QString& name) const
    {
        vcl::TComponent* component = form->FindComponent(support::V(name));
        EXPECT_NE(component, nullptr) << "no " << name.toStdString();
        return component;
    }

    static QWidget* WidgetOf(vcl::TComponent* component)
    {
        return W(dynamic_cast<vcl::TControl*>(component));
    }
    static QString ParentName(vcl::TComponent* component)
    {
        return WidgetOf(component)->parentWidget()->objectName();
    }
};

TEST_F(FormLayoutTest, SingleComponentsHaveTheirClassParentPlaceAndCaption)
{
    for (const Single& s : kSingles) {
        SCOPED_TRACE(s.name);
        vcl::TComponent* component = Component(QString::fromLatin1(s.name));
        QWidget* widget = WidgetOf(component);
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(IsKind(component, s.kind));
        EXPECT_EQ(ParentName(component), QString::fromLatin1(s.parent));
        EXPECT_EQ(widget->geometry(), s.bounds);
        EXPECT_EQ(CaptionOf(widget), s.caption);
    }
    vcl::TComponent* timer = Component(u"Timer1"_qs);
    EXPECT_TRUE(IsKind(timer, Kind::Timer));
    EXPECT_EQ(timer->Owner(), form);
    EXPECT_EQ(vcl::qt::TimerOf(vcl::As<vcl::TTimer>(timer))->parent(), Window());
}

// Bit t sits in column t mod 8 and row t div 8, 26 px and 39 px apart (the
// tags and shapes are the shared table's: panel/test_panel_startup.cpp).
TEST_F(FormLayoutTest, RepeatedComponentsFollowTheRuleOfTheirBit)
{
    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        const int x = t % 8;
        const int y = t / 8;

        auto* box = vcl::As<vcl::TCheckBox>(Component(u"CheckBox"_qs + QString::number(t + 1)));
        EXPECT_EQ(ParentName(box), u"GroupBox1"_qs);
        EXPECT_EQ(W(box)->geometry(), QRect(39 + 26 * x, 39 + 39 * y, 14, 14));
        EXPECT_EQ(Find<QAbstractButton>(support::Q(box->Name()))->text(), QString());

        auto* indicator = vcl::As<vcl::TShape>(Component(u"spIn"_qs + Hex2(t)));
        EXPECT_EQ(ParentName(indicator), u"GroupBox2"_qs);
        EXPECT_EQ(W(indicator)->geometry(), QRect(43 + 26 * x, 39 + 39 * y, 14, 24));

        auto* shadow = vcl::As<vcl::TShape>(Component(u"Shape"_qs + QString::number(2 * t + 1)));
        EXPECT_EQ(ParentName(shadow), u"GroupBox2"_qs);
        EXPECT_EQ(W(shadow)->geometry(), QRect(39 + 26 * x, 46 + 39 * y, 14, 13));
        EXPECT_EQ(W(shadow)->geometry().topLeft(),
                  W(indicator)->geometry().topLeft() + QPoint(-4, 7));
    }
    // Spot checks of the rule at bit 10 (column 2, lower row).
    EXPECT_EQ(Find(u"CheckBox11"_qs)->pos(), QPoint(91, 78));
    EXPECT_EQ(Find(u"spIn0A"_qs)->pos(), QPoint(95, 78));
    EXPECT_EQ(Find(u"Shape21"_qs)->pos(), QPoint(91, 85));
}

// The widgets' own states after start-up (the shared ones are the shared
// table's: panel/test_panel_startup.cpp).
TEST_F(FormLayoutTest, StatesAreTheDesignValuesAfterStartUp)
{
    EXPECT_FALSE(Find(u"GroupBox1"_qs)->isEnabled());
    EXPECT_FALSE(Find(u"eTotal"_qs)->isEnabled());
    for (const char* name : {"eSelect", "ePort", "eSA", "eRA", "Button2", "GroupBox2", "GroupBox4"})
        EXPECT_TRUE(Find(QString::fromLatin1(name))->isEnabled()) << name;

    const std::pair<const char*, QStringList> lists[] = {
        {"ePort", {u"0"_qs, u"1"_qs}},
        {"eSA", {u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs}},
        {"eRA", {u"8"_qs, u"9"_qs, u"10"_qs, u"11"_qs, u"12"_qs, u"13"_qs, u"14"_qs, u"15"_qs}},
    };
    for (const auto& [name, items] : lists) {
        auto* combo = Find<QComboBox>(QString::fromLatin1(name));
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        EXPECT_EQ(shown, items) << name;
        // An editable text with a drop-down list.
        EXPECT_TRUE(combo->isEditable()) << name;
        // Its list rows are 13 px high, as the list opens.
        combo->showPopup();
        ASSERT_TRUE(WaitFor([&] { return combo->view()->isVisible(); })) << name;
        EXPECT_EQ(combo->view()->visualRect(combo->model()->index(0, 0)).height(), 13) << name;
        combo->hidePopup();
    }
}

TEST_F(FormLayoutTest, WindowHasItsCaptionPositionAndClientSize)
{
    EXPECT_EQ(Window()->windowTitle(), u"DI / DO Demo "_qs);
    EXPECT_EQ(Window()->pos(), QPoint(290, 215));
    EXPECT_EQ(Window()->size(), QSize(455, 265));
}

TEST_F(FormLayoutTest, ColoursFillTheFormGroupsAndFields)
{
    const struct
    {
        const char* name; // nullptr: the form
        QPalette::ColorRole role;
        QColor colour;
    } cases[] = {
        {nullptr, QPalette::Window, QColor(64, 128, 128)},
        {"GroupBox1", QPalette::Window, QColor(0, 255, 0)},
        {"GroupBox2", QPalette::Window, QColor(255, 255, 0)},
        {"GroupBox4", QPalette::Window, QColor(128, 128, 255)},
        {"eTotal", QPalette::Base, QColor(255, 255, 0)},
        {"eSelect", QPalette::Base, QColor(0, 255, 0)},
        {"ePort", QPalette::Base, QColor(192, 192, 192)},
        {"eSA", QPalette::Base, QColor(192, 192, 192)},
        {"eRA", QPalette::Base, QColor(192, 192, 192)},
    };
    for (const auto& c : cases) {
        QWidget* widget = c.name ? Find(QString::fromLatin1(c.name)) : Window();
        SCOPED_TRACE(widget->objectName().toStdString());
        EXPECT_EQ(widget->palette().color(c.role), c.colour);
        if (c.role == QPalette::Window) {
            EXPECT_TRUE(widget->autoFillBackground());
        }
    }
    // What is painted shows exactly those colours, at points clear of any
    // child: inside each group's frame (by its lines and in the middle), in
    // its caption strip, and on the form.
    const QImage image = Window()->grab().toImage();
    const std::pair<QPoint, QColor> painted[] = {
        {{22, 100}, QColor(0, 255, 0)},      {{150, 112}, QColor(0, 255, 0)},
        {{281, 80}, QColor(0, 255, 0)},      {{150, 14}, QColor(0, 255, 0)},
        {{22, 200}, QColor(255, 255, 0)},    {{150, 237}, QColor(255, 255, 0)},
        {{281, 235}, QColor(255, 255, 0)},   {{150, 133}, QColor(255, 255, 0)},
        {{302, 160}, QColor(128, 128, 255)}, {{446, 174}, QColor(128, 128, 255)},
        {{440, 100}, QColor(128, 128, 255)}, {{300, 18}, QColor(128, 128, 255)},
        {{5, 5}, QColor(64, 128, 128)},
    };
    for (const auto& [point, colour] : painted) {
        EXPECT_EQ(image.pixelColor(point).name().toStdString(), colour.name().toStdString())
            << " at " << point.x() << "," << point.y();
    }
}

// Each group's frame is the classic etched one, as the Windows build draws
// it: the top line through the middle of the 11 px caption line (y 5), the
// fill right up to the lines on every side and above the top one, the top
// line broken where the caption stands on it (from 8 px in; the caption
// starts with a blank). Walked at a column clear of the caption and at the
// middle row; a frame or fill a pixel out of place changes one of these.
TEST_F(FormLayoutTest, GroupFramesAreEtchedAroundTheFill)
{
    const QColor shadow(128, 128, 128), highlight(255, 255, 255);
    for (const char* name : {"GroupBox1", "GroupBox2", "GroupBox4"}) {
        QWidget* box = Find(QString::fromLatin1(name));
        SCOPED_TRACE(name);
        // The box alone, without the controls it holds.
        QImage image(box->size(), QImage::Format_RGB32);
        box->render(&image, {}, {}, QWidget::DrawWindowBackground);
        const QColor fill = box->palette().color(QPalette::Window);
        const int w = image.width(), h = image.height(), x = w - 10, y = h / 2, top = 5;
        const struct
        {
            const char* where;
            QPoint at;
            QColor colour;
        } pixels[] = {
            {"above the top line", {x, top - 1}, fill},
            {"the top line", {x, top}, shadow},
            {"under the top line", {x, top + 1}, highlight},
            {"inside the top", {x, top + 2}, fill},
            {"the left line", {0, y}, shadow},
            {"right of the left line", {1, y}, highlight},
            {"inside the left", {2, y}, fill},
            {"the right line", {w - 1, y}, highlight},
            {"left of the right line", {w - 2, y}, shadow},
            {"inside the right", {w - 3, y}, fill},
            {"the bottom line", {x, h - 1}, highlight},
            {"over the bottom line", {x, h - 2}, shadow},
            {"inside the bottom", {x, h - 3}, fill},
            {"the top left corner", {0, top}, shadow},
            {"the top right corner", {w - 1, top}, highlight},
            {"the inner top right corner", {w - 2, top + 1}, shadow},
            {"the bottom left corner", {0, h - 1}, highlight},
            {"the inner bottom left corner", {1, h - 2}, shadow},
            {"the top line before the caption", {7, top}, shadow},
            {"the caption's blank on the top line", {8, top}, fill},
            {"the caption's blank under the top line", {8, top + 1}, fill},
        };
        for (const auto& [where, at, colour] : pixels) {
            EXPECT_EQ(image.pixelColor(at).name().toStdString(), colour.name().toStdString())
                << where << " at " << at.x() << "," << at.y();
        }
    }
}

// The output group's caption is drawn in the disabled text colour while the
// group is disabled (idle), in its font's colour while polling. The face is
// smoothed, so the caption's ink is the pixel of its run that differs most
// from the fill, and it is told by which of the two colours it is nearer.
TEST_F(FormLayoutTest, TheOutputGroupsCaptionIsGreyWhileIdle)
{
    QWidget* group = Find(u"GroupBox1"_qs);
    const QColor grey(128, 128, 128), black(0, 0, 0);
    const QColor fill = group->palette().color(QPalette::Window);
    const auto distance = [](const QColor& a, const QColor& b) {
        const int r = a.red() - b.red(), g = a.green() - b.green(), u = a.blue() - b.blue();
        return r * r + g * g + u * u;
    };
    const auto ink = [&] {
        QImage image(group->size(), QImage::Format_RGB32);
        group->render(&image, {}, {}, QWidget::DrawWindowBackground);
        const QFontMetrics metrics = group->fontMetrics();
        const int width = metrics.horizontalAdvance(static_cast<QGroupBox*>(group)->title());
        QColor ink = fill;
        for (int y = 0; y < metrics.height(); ++y) {
            for (int x = 8; x < 8 + width; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (distance(c, fill) > distance(ink, fill))
                    ink = c;
            }
        }
        return ink;
    };
    const QColor idle = ink();
    EXPECT_GT(distance(idle, fill), distance(grey, fill) / 2) << "no caption drawn";
    EXPECT_LT(distance(idle, grey), distance(idle, black)) << idle.name().toStdString();
    Click(u"Button1"_qs);
    ASSERT_TRUE(group->isEnabled());
    const QColor polling = ink();
    EXPECT_LT(distance(polling, black), distance(polling, grey)) << polling.name().toStdString();
}

TEST_F(FormLayoutTest, FontsHaveTheirSizeWeightAndColour)
{
    const QColor windowText = QApplication::palette().color(QPalette::WindowText);
    const QColor black(0, 0, 0), blue(0, 0, 255), white(255, 255, 255);
    const struct
    {
        const char* name; // nullptr: the form
        int pixels;
        bool bold;
        QColor colour;
    } cases[] = {
        {nullptr, 10, false, windowText},
        {"Button1", 15, true, black},
        {"Button2", 16, false, black},
        {"Label3", 11, false, blue},
        {"Label4", 11, false, blue},
        {"Label5", 11, false, blue},
        {"Label6", 11, false, blue},
        {"Label1", 11, false, white},
        {"Label8", 11, false, white},
        {"Port", 13, true, white},
        {"Label7", 13, true, white},
        {"Label2", 13, true, white},
        // Controls that set no font take the form's.
        {"GroupBox1", 10, false, windowText},
        {"CheckBox1", 10, false, windowText},
        {"eSelect", 10, false, windowText},
        {"eRA", 10, false, windowText},
    };
    for (const auto& c : cases) {
        QWidget* widget = c.name ? Find(QString::fromLatin1(c.name)) : Window();
        SCOPED_TRACE(widget->objectName().toStdString());
        const QFontInfo info(widget->font());
        EXPECT_EQ(info.pixelSize(), c.pixels);
        EXPECT_EQ(info.bold(), c.bold);
        const bool button = dynamic_cast<QAbstractButton*>(widget) != nullptr;
        // The described colour is the enabled look; a locked control shows
        // the style's disabled colour instead.
        EXPECT_EQ(widget->palette().color(QPalette::Active,
                                          button ? QPalette::ButtonText : QPalette::WindowText),
                  c.colour);
    }
}

// The captions were laid out for the classic face; they are drawn with the
// metric-compatible face the program ships, not with whatever face of that
// family the machine has: the face's own header table tells the two apart.
TEST_F(FormLayoutTest, TextIsDrawnWithTheShippedFace)
{
    const auto header = [](const QString& file) {
        QFile face(file);
        EXPECT_TRUE(face.open(QIODevice::ReadOnly)) << file.toStdString();
        return QRawFont(face.readAll(), 12).fontTable("head");
    };
    const QByteArray regular = header(u":/diodemo/fonts/DiodemoSans-Regular.ttf"_qs);
    const QByteArray bold = header(u":/diodemo/fonts/DiodemoSans-Bold.ttf"_qs);
    ASSERT_FALSE(regular.isEmpty());
    ASSERT_NE(regular, bold);
    for (const char* name : {"Label3", "Button1", "Port", "eSelect", "GroupBox1"}) {
        QWidget* widget = Find(QString::fromLatin1(name));
        SCOPED_TRACE(name);
        EXPECT_EQ(QFontInfo(widget->font()).family(), u"Diodemo Sans"_qs);
        EXPECT_EQ(QRawFont::fromFont(widget->font()).fontTable("head"),
                  widget->font().bold() ? bold : regular);
    }
    // Message boxes and anything else built later take the form's font.
    EXPECT_EQ(QApplication::font(), Window()->font());
}

// Each digit of a heading stands over the centre of the control of its bit,
// and no heading is cut off by its label's width.
TEST_F(FormLayoutTest, ColumnHeadingDigitsStandOverTheirColumns)
{
    const struct
    {
        const char* label;
        const char* control; // the control of the heading's first bit
        int firstBit;
    } headings[] = {
        {"Label3", "CheckBox", 0},
        {"Label4", "CheckBox", 8},
        {"Label5", "spIn", 0},
        {"Label6", "spIn", 8},
    };
    for (const auto& h : headings) {
        SCOPED_TRACE(h.label);
        auto* label = Find<QLabel>(QString::fromLatin1(h.label));
        const QFontMetrics metrics(label->font());
        const QString caption = label->text();
        EXPECT_LE(metrics.horizontalAdvance(caption), label->width());

        int bit = h.firstBit;
        for (int i = 0; i < caption.size(); ++i) {
            if (caption[i] == u' ')
                continue;
            ASSERT_LT(bit, h.firstBit + 8) << "more digits than columns";
            EXPECT_EQ(caption[i], Hex2(bit).back());
            const int digitCentre = label->x() + metrics.horizontalAdvance(caption.left(i)) +
                                    metrics.horizontalAdvance(caption[i]) / 2;
            const QString control = QString::fromLatin1(h.control) == u"spIn"_qs
                                        ? u"spIn"_qs + Hex2(bit)
                                        : u"CheckBox"_qs + QString::number(bit + 1);
            const int columnCentre = Find(control)->geometry().center().x();
            EXPECT_NEAR(digitCentre, columnCentre, 3) << "digit " << bit;
            ++bit;
        }
        EXPECT_EQ(bit, h.firstBit + 8) << "fewer digits than columns";
    }
}

TEST_F(FormLayoutTest, EachIndicatorIsPaintedAboveItsShadow)
{
    const QImage image = Find(u"GroupBox2"_qs)->grab().toImage();
    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        const QRect indicator = W(Indicator(t))->geometry();
        // The indicator's 14 px circle sits in the middle of its 14 x 24 rectangle; its centre
        // also lies inside the shadow's circle.
        const QPoint centre = indicator.topLeft() + QPoint(7, 12);
        EXPECT_EQ(image.pixelColor(centre), QColor(0, 0, 0));
        // Two pixels left of the indicator's circle, well inside the shadow's: the grey rim.
        const QPoint rim = indicator.topLeft() + QPoint(-2, 13);
        EXPECT_EQ(image.pixelColor(rim), QColor(128, 128, 128));
        // Inside the indicator's rectangle but outside its circle the shadow still shows:
        // an indicator paints only its circle.
        const QPoint corner = indicator.topLeft() + QPoint(1, 17);
        EXPECT_EQ(image.pixelColor(corner), QColor(128, 128, 128));
    }
}

} // namespace
