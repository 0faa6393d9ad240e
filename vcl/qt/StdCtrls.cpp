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
    // The frame runs through the middle of the caption line. An etched edge
    // of lines one device pixel wide, as the classic one is at any
    // resolution: on the top and left a shadow line outside a highlight line,
    // on the bottom and right a highlight line outside a shadow line, drawn
    // in the order that gives the corners as the classic one has them.
    const qreal px = 1 / devicePixelRatioF();
    const qreal t = metrics.height() / 2, w = width(), h = height() - t;
    const struct
    {
        QRectF line;
        const QColor& colour;
    } lines[] = {
        {{0, t, w, px}, kShadow},
        {{0, t, px, h}, kShadow},
        {{0, t + h - px, w, px}, kHighlight},
        {{w - px, t, px, h}, kHighlight},
        {{px, t + px, w - 2 * px, px}, kHighlight},
        {{px, t + px, px, h - 2 * px}, kHighlight},
        {{px, t + h - 2 * px, w - 2 * px, px}, kShadow},
        {{w - 2 * px, t + px, px, h - 2 * px}, kShadow},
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
