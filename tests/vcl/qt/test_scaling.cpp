// The window on a scaled display: at device pixel ratio r it is the picture it
// is at 96 dpi, r times the size, with circles and text drawn at the full
// device resolution rather than enlarged from a small bitmap. The ratio is
// fixed per process; CTest runs this executable at ratio 1 and at ratio 2.
#include "support/PanelTest.h"
#include "vcl/qt/Shape.h"
#include "window/Form1.h"

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <cstdlib>

using vcl::TColor;

namespace {

constexpr std::uint16_t kInputs = 0x5A3C; // a mix of red and black indicators
constexpr QRgb kGray = 0xFF808080;

QRgb Rgb(TColor color)
{
    return vcl::qt::ToQColor(color).rgb();
}

struct Counts
{
    int pixels = 0;
    int blocks = 0;        // aligned ratio-sized blocks holding such a pixel
    int twoToneBlocks = 0; // ... of which hold another colour too
};

class ScalingTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        Launch();
        ratio = qRound(Window()->devicePixelRatioF());
        ASSERT_EQ(Window()->devicePixelRatioF(), ratio) << "these checks need a whole ratio";

        // A running panel, stopped once the inputs have arrived: red and black
        // indicators, and two ticked outputs.
        fake::Driver().inputWord = kInputs;
        Click(u"Button1"_qs);
        Click(u"CheckBox1"_qs);
        Click(u"CheckBox10"_qs);
        ASSERT_TRUE(WaitFor([&] {
            for (int t = 0; t < 16; ++t) {
                if (Indicator(t)->BrushColor() != InputColour(t))
                    return false;
            }
            return true;
        }));
        Click(u"Button1"_qs);

        scaled = Window()->grab().toImage();
        plain = QImage(Window()->size(), QImage::Format_RGB32);
        plain.setDevicePixelRatio(1);
        Window()->render(&plain);
    }

    static TColor InputColour(int t) { return ((kInputs >> t) & 1) ? vcl::clRed : vcl::clBlack; }

    /// Where a logical point of a control lies on the form, in logical pixels.
    QPoint OnForm(const QWidget* widget, QPoint point) const
    {
        return widget->mapTo(Window(), point);
    }

    /// Whether every device pixel of the logical pixel `at` has this colour.
    bool DeviceBlockIs(QPoint at, QRgb colour) const
    {
        for (int dy = 0; dy < ratio; ++dy) {
            for (int dx = 0; dx < ratio; ++dx) {
                if (scaled.pixel(at.x() * ratio + dx, at.y() * ratio + dy) != colour)
                    return false;
            }
        }
        return true;
    }

    /// The device pixels of `logical` (a rectangle on the form) that have
    /// `colour`, and how many of the aligned ratio-sized blocks holding one
    /// hold another colour too. An image enlarged from a small bitmap has
    /// none of those.
    Counts CountColour(const QRect& logical, QRgb colour) const
    {
        return Count(logical, [colour](QRgb pixel) { return pixel == colour; });
    }

    /// The same for the pixels `is` picks.
    template <class Is> Counts Count(const QRect& logical, Is is) const
    {
        Counts counts;
        const QRect device(logical.topLeft() * ratio, logical.size() * ratio);
        for (int y = device.top(); y <= device.bottom(); y += ratio) {
            for (int x = device.left(); x <= device.right(); x += ratio) {
                int inBlock = 0;
                for (int dy = 0; dy < ratio; ++dy) {
                    for (int dx = 0; dx < ratio; ++dx)
                        inBlock += is(scaled.pixel(x + dx, y + dy));
                }
                counts.pixels += inBlock;
                counts.blocks += inBlock > 0;
                counts.twoToneBlocks += inBlock > 0 && inBlock < ratio * ratio;
            }
        }
        return counts;
    }

    int ratio = 1;
    QImage scaled; // the form as the display shows it
    QImage plain;  // the form painted at ratio 1
};

TEST_F(ScalingTest, WindowIsItsLogicalSizeTimesTheRatio)
{
    EXPECT_EQ(Window()->devicePixelRatioF(),
              qEnvironmentVariable("QT_SCALE_FACTOR", u"1"_qs).toDouble())
        << "the display's ratio is not the one this run was started with";
    const vcl::TSize client = window::Form1Description().clientSize;
    EXPECT_EQ(Window()->size(), QSize(client.Width, client.Height)) << "in logical pixels";
    EXPECT_EQ(scaled.size(), Window()->size() * ratio);
    EXPECT_EQ(scaled.devicePixelRatio(), ratio);
}

// Every part of the window that is one flat colour at ratio 1 has that colour
// at all its device pixels at ratio r: each control is where it was, r times
// as far from the others. Only edges, text and shading may differ.
TEST_F(ScalingTest, FlatAreasShowTheirColourAtEveryDevicePixel)
{
    int flat = 0;
    int moved = 0;
    QPoint first;
    for (int y = 1; y + 1 < plain.height(); ++y) {
        for (int x = 1; x + 1 < plain.width(); ++x) {
            const QRgb colour = plain.pixel(x, y);
            bool uniform = true;
            for (int ny = -1; ny <= 1 && uniform; ++ny) {
                for (int nx = -1; nx <= 1 && uniform; ++nx)
                    uniform = plain.pixel(x + nx, y + ny) == colour;
            }
            if (!uniform)
                continue;
            ++flat;
            if (!DeviceBlockIs({x, y}, colour) && moved++ == 0)
                first = {x, y};
        }
    }
    EXPECT_GT(flat, plain.width() * plain.height() / 2);
    EXPECT_EQ(moved, 0) << "of " << flat << " flat pixels; the first at " << first.x() << ","
                        << first.y();
}

TEST_F(ScalingTest, IndicatorsAndShadowsKeepTheirPlacesAndColours)
{
    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        const auto* indicator = static_cast<const vcl::qt::Shape*>(W(Indicator(t)));
        // The centre of the indicator's 14 px circle, and two pixels left of
        // it, well inside the shadow's circle: its grey rim.
        const QPoint centre = OnForm(indicator, {7, 12});
        const QPoint rim = OnForm(indicator, {-2, 13});
        EXPECT_TRUE(DeviceBlockIs(centre, Rgb(InputColour(t))));
        EXPECT_TRUE(DeviceBlockIs(rim, kGray));
        // The indicator's rectangle outside its circle shows what is beneath.
        const QPoint corner = OnForm(indicator, {0, 0});
        EXPECT_TRUE(DeviceBlockIs(corner, plain.pixel(corner)));
        EXPECT_NE(plain.pixel(corner), Rgb(InputColour(t)));
    }
}

TEST_F(ScalingTest, CirclesAreDrawnAtTheDeviceResolution)
{
    for (int t = 0; t < 16; ++t) {
        SCOPED_TRACE(t);
        const auto* indicator = static_cast<const vcl::qt::Shape*>(W(Indicator(t)));
        const QRgb fill = Rgb(InputColour(t));
        const QPoint centre = OnForm(indicator, {7, 12}) * ratio;
        const QRgb beneath = scaled.pixel(OnForm(indicator, {0, 0}) * ratio);

        // Top to bottom through the centre: 14 px at ratio 1, 14 r at ratio r,
        // give or take the half of the outline that falls outside.
        int top = centre.y();
        while (scaled.pixel(centre.x(), top - 1) != beneath)
            --top;
        int bottom = centre.y();
        while (scaled.pixel(centre.x(), bottom + 1) != beneath)
            ++bottom;
        EXPECT_NEAR(bottom - top + 1, 14 * ratio, 1);

        // Rightwards from the centre: the fill, an outline r device pixels
        // wide in the pen's pure black, the background. A blurred enlargement
        // would spread the edge over blends of the three.
        int x = centre.x();
        while (scaled.pixel(x + 1, centre.y()) == fill)
            ++x;
        int edge = 0;
        bool pen = false;
        while (scaled.pixel(x + 1, centre.y()) != beneath && edge <= 2 * ratio + 2) {
            ++x;
            ++edge;
            pen = pen || scaled.pixel(x, centre.y()) == 0xFF000000;
        }
        EXPECT_LE(edge, ratio + 2) << "edge of " << edge << " device pixels";
        if (fill != 0xFF000000) {
            EXPECT_TRUE(pen) << "no pure black in the outline";
        }

        // The outline steps by single device pixels.
        if (ratio > 1) {
            const QRect circle(OnForm(indicator, indicator->CircleRect().topLeft()),
                               indicator->CircleRect().size());
            EXPECT_GT(CountColour(circle, 0xFF000000).twoToneBlocks, 0)
                << "every outline block is one colour: the circle was enlarged";
        }
    }
}

// How far a pixel is from another colour, summed over the channels.
int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
           std::abs(qBlue(a) - qBlue(b));
}

// The captions are drawn from the font at r times its pixel size, not
// enlarged: r x r blocks of ink are not all ink, and more of the text's
// pixels are ink (area grows by r squared, the blended fringe only by r;
// an enlargement keeps the share or, blurred, lowers it). A pixel is ink when
// three times nearer the text colour than the background, and text when it
// differs from the background at all: small antialiased text seldom reaches
// its exact colour, and how often depends on the rasteriser.
TEST_F(ScalingTest, TextIsDrawnAtTheDeviceResolution)
{
    for (const QString& name :
         {u"Label3"_qs, u"Label4"_qs, u"Label5"_qs, u"Label6"_qs, u"Port"_qs, u"Label2"_qs}) {
        SCOPED_TRACE(name.toStdString());
        const auto* label = Find<QLabel>(name);
        const QRgb ink = label->palette().color(QPalette::WindowText).rgb();
        const QRgb background = label->palette().color(QPalette::Window).rgb();
        const auto isInk = [&](QRgb pixel) {
            return 3 * Distance(pixel, ink) <= Distance(pixel, background);
        };
        const auto isText = [&](QRgb pixel) { return pixel != background; };
        const QRect area(OnForm(label, {0, 0}), label->size());

        int plainInk = 0, plainText = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                plainInk += isInk(plain.pixel(x, y));
                plainText += isText(plain.pixel(x, y));
            }
        }
        ASSERT_GT(plainInk, 0) << "no ink at ratio 1";
        if (ratio == 1)
            continue;
        const Counts inked = Count(area, isInk);
        const Counts text = Count(area, isText);
        ASSERT_GT(text.pixels, 0);
        const double plainShare = double(plainInk) / plainText;
        const double scaledShare = double(inked.pixels) / text.pixels;
        EXPECT_GT(scaledShare, plainShare) << "ink share " << scaledShare << " at ratio " << ratio
                                           << ", " << plainShare << " at ratio 1";
        EXPECT_GT(inked.twoToneBlocks, inked.blocks / 4)
            << inked.twoToneBlocks << " of " << inked.blocks;
    }
}

} // namespace

// A group box's etched frame is drawn as the classic one is at any
// resolution: lines one device pixel wide, the fill right beside them, with
// the top line r times as far down (through the middle of the caption line,
// 5 logical pixels). Walked inwards from each edge of each box at its middle.
TEST_F(ScalingTest, GroupFramesAreLinesOneDevicePixelWide)
{
    constexpr QRgb kHighlight = 0xFFFFFFFF;
    for (const QString& name : {u"GroupBox1"_qs, u"GroupBox2"_qs, u"GroupBox4"_qs}) {
        SCOPED_TRACE(name.toStdString());
        const QWidget* box = Find<QWidget>(name);
        const QRgb fill = box->palette().color(QPalette::Window).rgb();
        const QRect area(OnForm(box, {0, 0}) * ratio, box->size() * ratio);
        const int top = area.top() + 5 * ratio, x = area.right() - 10 * ratio,
                  y = area.center().y();
        const struct
        {
            const char* where;
            QPoint at;
            QRgb colour;
        } pixels[] = {
            {"above the top line", {x, top - 1}, fill},
            {"the top line", {x, top}, kGray},
            {"under the top line", {x, top + 1}, kHighlight},
            {"inside the top", {x, top + 2}, fill},
            {"the left line", {area.left(), y}, kGray},
            {"right of the left line", {area.left() + 1, y}, kHighlight},
            {"inside the left", {area.left() + 2, y}, fill},
            {"the right line", {area.right(), y}, kHighlight},
            {"left of the right line", {area.right() - 1, y}, kGray},
            {"inside the right", {area.right() - 2, y}, fill},
            {"the bottom line", {x, area.bottom()}, kHighlight},
            {"over the bottom line", {x, area.bottom() - 1}, kGray},
            {"inside the bottom", {x, area.bottom() - 2}, fill},
        };
        for (const auto& [where, at, colour] : pixels) {
            EXPECT_EQ(QColor(scaled.pixel(at)).name().toStdString(),
                      QColor(colour).name().toStdString())
                << where << " at device pixel " << at.x() << "," << at.y();
        }
    }
}
