// PNG writing: each picture goes through the compressor once, straight into the device, in the
// smallest layout that keeps its pixels (grey, RGB when every pixel is opaque whatever the format
// says, RGBA otherwise), and reads back equal; a device that refuses the bytes is a failure.
#include "common/PictureCodecs.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// A picture of some colour in every pixel, in the given format.
QImage ramp(int w, int h, QImage::Format format) {
    QImage picture(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            picture.setPixel(x, y, qRgba(x * 255 / w, y * 255 / h, (x + y) & 255, 255));
        }
    }
    return picture.convertToFormat(format);
}

// The colour type byte of a PNG file's IHDR chunk.
int colourTypeOf(const QByteArray& png) {
    return png.size() > 25 ? int(uchar(png[25])) : -1;
}

QImage straight(const QImage& picture) {
    return picture.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TEST(PngWriting, EachPictureIsCompressedOnceInTheLayoutItsPixelsNeed) {
    QImage translucent = ramp(70, 90, QImage::Format_ARGB32);
    translucent.setPixel(3, 80, qRgba(200, 100, 50, 128));
    translucent.setPixel(4, 80, qRgba(0, 0, 0, 0));
    struct Case {
        const char* name;
        QImage picture;
        int colourType;
    };
    const Case cases[] = {
        {"a grey mask", ramp(100, 70, QImage::Format_Grayscale8), 0},
        {"an opaque photo", ramp(100, 70, QImage::Format_RGB32), 2},
        {"an opaque picture held with alpha, as one read back",
         ramp(100, 70, QImage::Format_ARGB32_Premultiplied), 2},
        {"an opaque picture of another format, taller than a strip", ramp(33, 150, QImage::Format_RGBA8888),
         2},
        {"a picture of three bytes a pixel", ramp(33, 150, QImage::Format_RGB888), 2},
        {"a translucent picture", translucent, 6},
        {"a translucent premultiplied picture",
         translucent.convertToFormat(QImage::Format_ARGB32_Premultiplied), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes;
        QBuffer device(&bytes);
        ASSERT_TRUE(device.open(QIODevice::WriteOnly));
        std::vector<int> rows;
        QString why;
        ASSERT_TRUE(pictures::writePng(c.picture, device, &why, [&rows](int row) { rows.push_back(row); }))
            << why.toStdString();
        // One pass: every row once, in order.
        ASSERT_EQ(int(rows.size()), c.picture.height());
        for (int y = 0; y < c.picture.height(); ++y) {
            ASSERT_EQ(rows[std::size_t(y)], y);
        }
        EXPECT_EQ(colourTypeOf(bytes), c.colourType);
        EXPECT_EQ(bytes, pictures::encodePng(c.picture)) << "the same file in memory";
        const std::optional<QImage> back = pictures::decodePng(bytes);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->hasAlphaChannel(), c.colourType == 6);
        EXPECT_TRUE(straight(*back) == straight(c.picture));
    }
}

TEST(PngWriting, ADeviceThatRefusesTheBytesFailsTheWriting) {
    QByteArray bytes;
    QBuffer device(&bytes);
    ASSERT_TRUE(device.open(QIODevice::ReadOnly));
    QString why;
    EXPECT_FALSE(pictures::writePng(ramp(40, 30, QImage::Format_RGB32), device, &why));
    EXPECT_EQ(why, QStringLiteral("the file could not be written"));
    EXPECT_FALSE(pictures::writePng(QImage(), device, &why));
    EXPECT_EQ(why, QStringLiteral("there is no picture to write"));
}
