// A JPEG file at a high quality keeps the colour of every pixel: the sampling its header declares,
// and what a picture of one-pixel colour stripes comes back as.
#include "common/PictureCodecs.h"

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The sampling factors (horizontal << 4 | vertical) of every component in the frame header.
std::vector<int> samplingOf(const QByteArray& jpeg) {
    const qsizetype at = jpeg.indexOf(QByteArray("\xff\xc0", 2));
    if (at < 0 || at + 10 > jpeg.size()) {
        return {};
    }
    const int components = quint8(jpeg[at + 9]);
    std::vector<int> factors;
    for (int c = 0; c < components && at + 10 + 3 * c + 1 < jpeg.size(); ++c) {
        factors.push_back(quint8(jpeg[at + 10 + 3 * c + 1]));
    }
    return factors;
}

// Columns of pure red and pure blue, one pixel wide.
QImage colourStripes() {
    QImage picture(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            picture.setPixel(x, y, x % 2 == 0 ? qRgb(230, 20, 20) : qRgb(20, 20, 230));
        }
    }
    return picture;
}

int largestChannelError(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return largest;
}

} // namespace

TEST(JpegColour, FromQuality90EveryPixelKeepsItsColourAndBelowTheColourIsHalved) {
    const QImage stripes = colourStripes();
    struct Case {
        int quality;
        std::vector<int> sampling;
    };
    for (const Case& c : {Case{100, {0x11, 0x11, 0x11}}, Case{90, {0x11, 0x11, 0x11}},
                          Case{89, {0x22, 0x11, 0x11}}, Case{50, {0x22, 0x11, 0x11}}}) {
        SCOPED_TRACE(c.quality);
        const QByteArray jpeg = pictures::encodeJpeg(stripes, c.quality);
        EXPECT_EQ(samplingOf(jpeg), c.sampling);
        const std::optional<QImage> back = pictures::decodeJpeg(jpeg);
        ASSERT_TRUE(back.has_value());
        if (c.quality == 100) {
            EXPECT_LE(largestChannelError(*back, stripes), 8) << "the stripes keep their colours";
        } else if (c.quality == 89) {
            EXPECT_GT(largestChannelError(*back, stripes), 60) << "halved colour blurs the stripes together";
        }
    }
}
