/*
 * Paints a group box in two steps from shared geometry: the etched edge line by line, then the
 * title over it. The order matters, as the title's opaque background must cover any edge it
 * overlaps.
 */
#include "vcl/qt/StdCtrls.h"

#include "vcl/generic/EtchedFrame.h"

#include <QPainter>

namespace vcl::qt {

void GroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    // The last argument is one device pixel in logical units, 0.5 at a ratio of 2, hence QRectF
    // for fractions.
    for (const auto& line :
         generic::EtchedEdge(width(), height(), metrics.height(), 1 / devicePixelRatioF()))
        painter.fillRect(QRectF(line.left, line.top, line.width, line.height),
                         line.highlight ? QColor(255, 255, 255) : QColor(128, 128, 128));
    if (title().isEmpty())
        return;
    // The painter fills behind the text it draws, as far as the text goes.
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(palette().color(backgroundRole()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const TRect r = generic::CaptionRect(width(), metrics.height(), 8);
    painter.drawText(QRect(r.Left, r.Top, r.Width, r.Height),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title());
}

} // namespace vcl::qt
