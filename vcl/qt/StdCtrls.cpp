#include "vcl/qt/StdCtrls.h"

#include <QPainter>

namespace vcl::qt {

namespace {
// The classic 3-D colours the etched frame is drawn in: the button shadow
// and the button highlight.
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
} // namespace

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The frame runs through the middle of the caption line. An etched edge:
    // a shadow line inside a highlight line on the top and left, the other
    // way round on the bottom and right, each line drawn in the order that
    // decides the corners as the classic one does.
    const int t = metrics.height() / 2, w = width(), h = height() - t;
    const struct
    {
        QRect line;
        const QColor& colour;
    } lines[] = {
        {{0, t, w, 1}, kShadow},
        {{0, t, 1, h}, kShadow},
        {{0, t + h - 1, w, 1}, kHighlight},
        {{w - 1, t, 1, h}, kHighlight},
        {{1, t + 1, w - 2, 1}, kHighlight},
        {{1, t + 1, 1, h - 2}, kHighlight},
        {{1, t + h - 2, w - 2, 1}, kShadow},
        {{w - 2, t + 1, 1, h - 2}, kShadow},
    };
    for (const auto& [line, colour] : lines)
        painter.fillRect(line, colour);
    if (title().isEmpty())
        return;
    // The caption from 8 px in, on the group's colour over the frame line: the
    // painter fills behind the text it draws, as far as the text goes.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(palette().color(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(QRect(8, 0, width() - 16, metrics.height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

} // namespace vcl::qt
