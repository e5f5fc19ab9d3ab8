// The received picture as it is saved, copied and shown: the mode's corner of the bitmap at 1:1, the
// information strip under it (its height, its text size by the picture's width, ink only in the
// strip), the view's scale, and mode sizes that give no picture.
#include "ImagesTestSupport.h"
#include "app/App.h"
#include "images/ReceivedImageView.h"
#include "images/ReceivedPicture.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

using images_test::patternBitmap;

// Counts a pixel as ink when its grey value is in the lower half, so the faint edges of smoothed
// text are left out.
bool dark(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The rows of the picture, from first to last, that hold a dark pixel; (-1, -1) when none does.
std::pair<int, int> inkRows(const QImage& picture, int fromRow) {
    int first = -1;
    int last = -1;
    for (int y = fromRow; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (dark(picture.pixel(x, y))) {
                // The first inked row is kept once found, while the last one moves on with each
                // further inked row.
                first = first < 0 ? y : first;
                last = y;
                // One dark pixel settles the row, so the rest of it need not be read.
                break;
            }
        }
    }
    return {first, last};
}

// Goes column by column, so the first hit is the leftmost one. Without ink the result is -1, which
// fails the lower bound in the strip test.
int leftmostInk(const QImage& picture, int fromRow) {
    for (int x = 0; x < picture.width(); ++x) {
        for (int y = fromRow; y < picture.height(); ++y) {
            if (dark(picture.pixel(x, y))) {
                return x;
            }
        }
    }
    return -1;
}

// pixel() gives the same kind of value for either image's format, so the formats may differ. The
// region must lie inside both images.
bool sameRegion(const QImage& picture, const QImage& bitmap, QSize size) {
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (picture.pixel(x, y) != bitmap.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

TEST(ReceivedPicture, WithoutTextThePictureIsTheModesCornerOfTheBitmap) {
    const QImage bitmap = patternBitmap();
    // An empty text leaves the strip out, so the height stays at 256 instead of 272.
    const QImage picture = images::renderReceivedPicture(bitmap, QSize(320, 256), QString());
    EXPECT_EQ(picture.size(), QSize(320, 256));
    EXPECT_TRUE(sameRegion(picture, bitmap, QSize(320, 256)));
}

TEST(ReceivedPicture, TheStripAddsSixteenRowsWithTheTextInBlackAtItsSizeByTheWidth) {
    // A white bitmap: any dark pixel is the text's.
    QImage white(1024, 768, QImage::Format_ARGB32);
    white.fill(Qt::white);
    const QString text = QStringLiteral("2024-03-05 0708 UTC  Scottie 1  0.0234");
    struct Case {
        int width;
        int height;
        bool smallText;
    };
    // Widths 319 and 320 stand on either side of the change in text size: below 320 the small text
    // is used, from 320 on the large one.
    for (const Case c : {Case{160, 120, true}, Case{256, 256, true}, Case{319, 256, true},
                         Case{320, 256, false}, Case{640, 496, false}, Case{800, 616, false}}) {
        const QImage picture = images::renderReceivedPicture(white, QSize(c.width, c.height), text);
        ASSERT_EQ(picture.size(), QSize(c.width, c.height + 16)) << c.width;
        // The search starts at row 0 and not at the strip, so that text straying into the picture
        // would be found.
        const auto [first, last] = inkRows(picture, 0);
        // Without any ink the first row is -1, so a strip that was left blank fails here too. The
        // height measured below relies on this.
        ASSERT_GE(first, c.height) << "ink above the strip at width " << c.width;
        EXPECT_LE(last, c.height + 15) << c.width;
        // The text size is judged by the rows its ink covers: at most 7 for the small text and at
        // least 8 for the large one.
        const int inkHeight = last - first + 1;
        if (c.smallText) {
            EXPECT_LE(inkHeight, 7) << "text size 6 expected at width " << c.width;
        } else {
            EXPECT_GE(inkHeight, 8) << "text size 13 expected at width " << c.width;
        }
        // The ink may begin up to three columns to the right of 10, because a letter can have some
        // blank space on its left.
        EXPECT_GE(leftmostInk(picture, c.height), 10) << c.width;
        EXPECT_LE(leftmostInk(picture, c.height), 13) << c.width;
    }
}

TEST(ReceivedPicture, TheStripLeavesThePictureAboveItAsReceived) {
    const QImage bitmap = patternBitmap();
    const QImage picture = images::renderReceivedPicture(bitmap, QSize(640, 496), QStringLiteral("text"));
    EXPECT_TRUE(sameRegion(picture, bitmap, QSize(640, 496)));
    // The strip is white where there is no text: its last column holds none.
    for (int y = 496; y < 512; ++y) {
        EXPECT_EQ(picture.pixel(639, y), qRgb(255, 255, 255)) << y;
    }
}

TEST(ReceivedPicture, AModeLargerThanTheBitmapLeavesTheRestWhite) {
    const QImage bitmap = patternBitmap(64, 32);
    const QImage picture = images::receivedPicture(bitmap, QSize(80, 40));
    ASSERT_EQ(picture.size(), QSize(80, 40));
    EXPECT_TRUE(sameRegion(picture, bitmap, QSize(64, 32)));
    // Column 70 lies to the right of the bitmap's 64 columns, and row 35 in the next check lies
    // below its 32 rows.
    EXPECT_EQ(picture.pixel(70, 10), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(10, 35), qRgb(255, 255, 255));
}

TEST(ReceivedPicture, OnlyAModeInTheListWithAPictureSizeGivesAPicture) {
    engine::SstvStatusClass status(App::instance()->engine());
    auto mode = [](std::int64_t w, std::int64_t h) {
        engine::SstvModeClass m;
        m.pixelsPerLine = w;
        m.numLines = h;
        return m;
    };
    // Index 0 is the one usable mode. Indexes 1 and 2 have a side of zero, and 3 is too wide to be
    // a picture. The table below adds -1 and 4, which lie just outside the list.
    status.sstvModes = {mode(320, 256), mode(0, 256), mode(320, 0), mode(100000, 256)};
    struct Case {
        std::int64_t index;
        std::optional<QSize> expected;
    };
    for (const Case c : {Case{0, QSize(320, 256)}, Case{-1, std::nullopt}, Case{4, std::nullopt},
                         Case{1, std::nullopt}, Case{2, std::nullopt}, Case{3, std::nullopt}}) {
        status.sstvModeIndex = c.index;
        EXPECT_EQ(images::receivedImageSize(status), c.expected) << c.index;
    }
}

TEST(ReceivedImageView, ScalesToFitTheViewTruncatingEachSide) {
    struct Case {
        QSize picture;
        QSize view;
        QSize expected;
    };
    // Both sides are scaled by the smaller of the two ratios and then cut to whole pixels. 300 x
    // 301 in 199 x 512 scales by 199 / 300, so the height of 199.66 becomes 199; 3 x 1 in 200 x
    // 512 gives a height of 66.67 and so 66. An empty picture or view gives a default QSize, which
    // is not valid.
    for (const Case c : {Case{{320, 256}, {640, 512}, {640, 512}}, Case{{640, 496}, {640, 512}, {640, 496}},
                         Case{{300, 301}, {199, 512}, {199, 199}}, Case{{3, 1}, {200, 512}, {200, 66}},
                         Case{{0, 256}, {640, 512}, {}}, Case{{320, 256}, {0, 0}, {}}}) {
        EXPECT_EQ(images::scaledViewSize(c.picture, c.view), c.expected)
            << c.picture.width() << "x" << c.picture.height();
    }
}

TEST(ReceivedImageView, PaintsTheModeScaledFromTheTopLeftAndLeavesTheRest) {
    const QImage bitmap = patternBitmap();
    // The view is filled with this colour before painting, so a pixel that still has it was left
    // alone.
    const QRgb untouched = qRgb(1, 2, 3);
    auto paintedView = [&](std::optional<QSize> mode) {
        QImage view(640, 512, QImage::Format_RGB32);
        view.fill(untouched);
        QPainter painter(&view);
        images::paintReceivedImage(painter, view.size(), bitmap, mode);
        // The painter has to let go of the image before it is handed back.
        painter.end();
        return view;
    };

    // 320 x 256 fills the view at twice its size: each pixel becomes a 2 x 2 block.
    const QImage doubled = paintedView(QSize(320, 256));
    EXPECT_EQ(doubled.pixel(0, 0), bitmap.pixel(0, 0));
    EXPECT_EQ(doubled.pixel(639, 511), bitmap.pixel(319, 255));
    // Halving the view's coordinates finds the source pixel: 201 / 2 is 100 and 101 / 2 is 50, the
    // lower right pixel of its block.
    EXPECT_EQ(doubled.pixel(201, 101), bitmap.pixel(100, 50));

    // 640 x 496 at 1:1: the bottom 16 rows stay as they were.
    const QImage exact = paintedView(QSize(640, 496));
    EXPECT_EQ(exact.pixel(123, 456), bitmap.pixel(123, 456));
    EXPECT_EQ(exact.pixel(639, 495), bitmap.pixel(639, 495));
    EXPECT_EQ(exact.pixel(10, 496), untouched);
    EXPECT_EQ(exact.pixel(639, 511), untouched);

    // No mode: nothing is drawn.
    const QImage none = paintedView(std::nullopt);
    EXPECT_EQ(none.pixel(0, 0), untouched);
    EXPECT_EQ(none.pixel(320, 256), untouched);
}

TEST(ReceivedImageView, ClearBlackensEveryPixelOfTheBitmapInPlace) {
    EngineBitmap bitmap;
    bitmap.fill(qRgb(200, 100, 50));
    images::clearBitmap(bitmap);
    // The rows are read as one unbroken run of 1024 * 768 pixels of 32 bits, starting at row 0.
    const auto* pixels = reinterpret_cast<const QRgb*>(bitmap.row0());
    // The black must be opaque: filling the memory with zero bytes would give alpha 0 and fail.
    EXPECT_TRUE(std::all_of(pixels, pixels + 1024 * 768, [](QRgb p) { return p == 0xFF000000u; }));
}

} // namespace
