// The bitmaps shared with the engine: fixed pixels that the engine writes
// and the program copies, clears and paints through relaxed atomic words.
#include "common/EngineBitmap.h"

#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

namespace {

uint32_t wordAt(EngineBitmap& bitmap, int x, int y) {
    uint32_t word;
    std::memcpy(&word, bitmap.row0() + y * bitmap.bytesPerRow() + x * bitmap.bytesPerPixel(), 4);
    return word;
}

} // namespace

TEST(EngineBitmap, EngineWritesAndCopiesSeeTheSamePixels) {
    EngineBitmap bitmap;
    EXPECT_EQ(bitmap.bytesPerRow(), 4096);
    EXPECT_EQ(bitmap.bytesPerPixel(), 4);
    EXPECT_EQ(bitmap.copy().size(), QSize(1024, 768));
    EXPECT_EQ(bitmap.copy().format(), QImage::Format_ARGB32);
    EXPECT_EQ(bitmap.copy().pixel(0, 0), 0xFF000000u);

    // The engine writes a 0xAARRGGBB word at row 2, column 3.
    const uint32_t orange = 0xFFFF8000u;
    std::memcpy(bitmap.row0() + 2 * bitmap.bytesPerRow() + 3 * bitmap.bytesPerPixel(), &orange, 4);
    const QImage snapshot = bitmap.copy();
    EXPECT_EQ(snapshot.pixel(3, 2), orange);
    // A region keeps its own coordinates from its corner; what lies off the bitmap is clipped.
    const QImage region = bitmap.copy(QRect(3, 2, 4, 4));
    ASSERT_EQ(region.size(), QSize(4, 4));
    EXPECT_EQ(region.pixel(0, 0), orange);
    EXPECT_EQ(bitmap.copy(QRect(1020, 760, 100, 100)).size(), QSize(4, 8));
    EXPECT_TRUE(bitmap.copy(QRect(2000, 0, 10, 10)).isNull());

    // A copy stays as it was while the engine writes on.
    std::memset(bitmap.row0(), 0, 16);
    EXPECT_EQ(snapshot.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.copy().pixel(0, 0), 0u);
}

TEST(EngineBitmap, TheProgramStoresAPictureAtTheCornerAndFillsTheWhole) {
    EngineBitmap bitmap;
    // A picture larger than the bitmap is cut at its edges; its format is converted.
    QImage picture(1100, 800, QImage::Format_RGB888);
    picture.fill(QColor(0, 0, 255));
    QPainter(&picture).fillRect(QRect(1023, 767, 1, 1), QColor(255, 0, 0));
    bitmap.store(picture);
    EXPECT_EQ(wordAt(bitmap, 0, 0), 0xFF0000FFu);
    EXPECT_EQ(wordAt(bitmap, 1023, 767), 0xFFFF0000u);

    // A smaller one leaves the rest as it was.
    QImage small(2, 2, QImage::Format_ARGB32);
    small.fill(0x80102030u);
    bitmap.store(small);
    EXPECT_EQ(wordAt(bitmap, 1, 1), 0x80102030u);
    EXPECT_EQ(wordAt(bitmap, 2, 2), 0xFF0000FFu);

    bitmap.fill(0x01020304u);
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 1), QPoint(1023, 767), QPoint(700, 600)}) {
        EXPECT_EQ(wordAt(bitmap, p.x(), p.y()), 0x01020304u) << p.x() << "," << p.y();
    }
}
