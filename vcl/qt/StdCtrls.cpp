#include "vcl/qt/StdCtrls.h"

#include <QPainter>
#include <QStyle>

namespace vcl::qt {

void GroupBox::paintEvent(QPaintEvent* event)
{
    QGroupBox::paintEvent(event);
    if (!autoFillBackground())
        return;
    // The application's style draws the frame from the height of a caption
    // line (the taller of the text and a radio indicator) plus 2 px down to
    // the bottom, with lines 3 px deep on every side.
    const int caption = std::max(style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight),
                                 fontMetrics().height()) +
                        2;
    const QRect inside = rect().adjusted(3, caption + 3, -2, -2);
    QPainter(this).fillRect(inside, palette().color(backgroundRole()));
}

} // namespace vcl::qt
