// The bitmaps shared with the engine: fixed pixels that the engine and the
// program's pictures see alike.
#include "app/core/EngineBitmap.h"

#include <QPainter>
#include <cstring>
#include <gtest/gtest.h>

TEST(EngineBitmap, EngineWritesAndPicturesSeeTheSamePixels) {
    EngineBitmap bitmap;
    EXPECT_EQ(bitmap.bytesPerRow(), 4096);
    EXPECT_EQ(bitmap.bytesPerPixel(), 4);
    EXPECT_EQ(bitmap.image().pixel(0, 0), 0xFF000000u);

    // The engine writes a 0xAARRGGBB word at row 2, column 3.
    const uint32_t orange = 0xFFFF8000u;
    std::memcpy(bitmap.row0() + 2 * bitmap.bytesPerRow() + 3 * bitmap.bytesPerPixel(), &orange, 4);
    const QImage snapshot = bitmap.image().copy();
    EXPECT_EQ(bitmap.image().pixel(3, 2), orange);

    // The program paints the transmit picture in place.
    {
        QImage view = bitmap.image();
        QPainter painter(&view);
        painter.fillRect(QRect(1023, 767, 1, 1), QColor(0, 0, 255));
    }
    uint32_t corner;
    std::memcpy(&corner, bitmap.row0() + 767 * bitmap.bytesPerRow() + 1023 * 4, 4);
    EXPECT_EQ(corner, 0xFF0000FFu);

    // A copy stays as it was while the engine writes on.
    std::memset(bitmap.row0(), 0, 16);
    EXPECT_EQ(snapshot.pixel(0, 0), 0xFF000000u);
    EXPECT_EQ(bitmap.image().pixel(0, 0), 0u);
}
