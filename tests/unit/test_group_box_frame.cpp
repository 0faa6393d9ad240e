// A group box's frame: drawn from the style's own picture, which the Qt port reads
// ahead with the built-in PNG reader so that no image format plugin loads.
#include "vcl/qt/StdCtrls.h"

#include <QFile>
#include <QImage>
#include <QPixmapCache>
#include <gtest/gtest.h>

namespace {

QImage Painted(vcl::qt::GroupBox& box)
{
    return box.grab().toImage();
}

// Whether an image format plugin is mapped into this process.
bool ImagePluginLoaded()
{
    QFile maps(u"/proc/self/maps"_qs);
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("/imageformats/");
}

TEST(GroupBoxFrame, IsTheStylesPictureWithoutLoadingImagePlugins)
{
    vcl::qt::GroupBox box(nullptr, u" Board Setting "_qs);
    box.resize(151, 162);
    box.setAutoFillBackground(true);
    const QImage warmed = Painted(box);
    EXPECT_FALSE(ImagePluginLoaded());

    // The style reads the picture itself once the cache has lost it: the
    // frame must not change.
    QPixmapCache::clear();
    EXPECT_EQ(Painted(box), warmed);
}

} // namespace
