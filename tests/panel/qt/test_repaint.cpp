// What the window shows after many small repaints is what a fresh paint of
// the same state shows: the indicators repaint only their own insides, so a
// clipping mistake would leave stale pixels on screen that no fresh grab of
// the form would ever reveal.
#include "support/PaintCounter.h"
#include "support/PanelTest.h"

#include <QEvent>
#include <QImage>
#include <QScreen>
#include <QWindow>

namespace {

using support::PaintCounter;

class RepaintTest : public PanelTest
{
protected:
    /// The pixels the window system holds for the form right now.
    QImage OnScreen() const
    {
        return Window()
            ->screen()
            ->grabWindow(Window()->winId())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    /// The form painted afresh, every widget in full.
    QImage Fresh() const
    {
        return Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    /// Polls once with `word` (or a failed read), then stops, so the colours
    /// hold still while the window is compared.
    void ShowOneTick(std::uint16_t word, bool fails)
    {
        fake::Driver().inputWord = word;
        fake::Driver().receiveStatus = fails ? 1 : 0;
        Click(u"Button1"_qs);
        ASSERT_TRUE(NextTick());
        Click(u"Button1"_qs);
    }
};

TEST_F(RepaintTest, WindowAfterIncrementalRepaintsMatchesAFreshPaint)
{
    Launch();
    ASSERT_FALSE(OnScreen().isNull()) << "the platform cannot grab the window";
    const struct
    {
        std::uint16_t word;
        bool fails;
    } steps[] = {
        {0xFFFF, false}, {0x0000, false}, {0xA5A5, false}, {0x5A5A, false},
        {0x5A5A, true},  {0x8001, false}, {0x0000, true},  {0x0400, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.word);
        ShowOneTick(step.word, step.fails);
        // Processing events lets the pending repaints reach the window.
        EXPECT_TRUE(WaitFor([&] { return OnScreen() == Fresh(); }))
            << "stale pixels on screen after word " << step.word;
    }
}

// Each indicator covers its own pixels and repaints just its inside: a change
// of every input's colour repaints the 16 indicators and neither the group box
// behind them nor the grey shadows beneath.
TEST_F(RepaintTest, ColourChangeRepaintsTheIndicatorsAlone)
{
    Launch();
    ShowOneTick(0x0000, false);
    PaintCounter indicators, behind;
    for (int bit = 0; bit < 16; ++bit) {
        indicators.Watch(W(Indicator(bit)));
        behind.Watch(Find<QWidget>(u"Shape"_qs + support::Q(vcl::IntToStr(2 * bit + 1))));
    }
    behind.Watch(Find<QWidget>(u"GroupBox2"_qs));
    ShowOneTick(0xFFFF, false);
    EXPECT_TRUE(WaitFor([&] { return indicators.paints >= 16; })) << indicators.paints;
    EXPECT_EQ(behind.paints, 0);
}

} // namespace
