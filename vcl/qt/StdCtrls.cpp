#include "vcl/qt/StdCtrls.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>

namespace vcl::qt {

namespace {

// The key QPixmap::load files a picture under in the pixmap cache: the path,
// then its modification time, size and pixel type (0, a pixmap), each as the
// hex digits of its bytes, low nibble first.
QString PixmapFileKey(const QFileInfo& info)
{
    QString key = u"qt_pixmap"_qs + info.absoluteFilePath();
    const auto append = [&key](auto value) {
        static constexpr char16_t kDigits[] = u"0123456789abcdef";
        const auto* byte = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t i = 0; i < sizeof value; ++i) {
            key += QChar(kDigits[byte[i] & 0xF]);
            key += QChar(kDigits[byte[i] >> 4]);
        }
    };
    append(uint(info.lastModified().toSecsSinceEpoch()));
    append(quint64(info.size()));
    append(uint(0));
    return key;
}

// The application's style draws every group box frame from a picture of its
// own, which QPixmap::load reads through the image reader's search: every
// image format plugin installed is loaded before the built-in PNG reader is
// tried. Read once with that reader alone and filed where the style looks,
// the plugins stay unloaded; a key that stops matching costs the search
// again, never a different picture.
void CacheFramePicture()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QFileInfo info(u":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"_qs);
    if (!info.exists())
        return;
    QImageReader reader(info.filePath(), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (!picture.isNull())
        QPixmapCache::insert(PixmapFileKey(info), QPixmap::fromImage(picture));
}

} // namespace

void GroupBox::paintEvent(QPaintEvent* event)
{
    CacheFramePicture();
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
