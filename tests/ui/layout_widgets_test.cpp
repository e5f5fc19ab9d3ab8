// The program's own painted controls of the layout: the transmit progress strip.
#include "layout_support.h"
#include "transmit/panel/TransmitStatusCanvasClass.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

QImage paintStrip(int line, int numLines, bool transmitting) {
    TransmitStatusCanvasClass strip;
    strip.resize(15, 512);
    strip.line = line;
    strip.numLines = numLines;
    strip.isTransmitting = transmitting;
    return strip.grab().toImage();
}

// The rows of the strip that hold black pixels across the whole width.
QList<int> blackRows(const QImage& image) {
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        bool black = true;
        for (int x = 0; x < image.width(); ++x) {
            black = black && image.pixelColor(x, y) == QColor(0, 0, 0);
        }
        if (black) {
            rows.append(y);
        }
    }
    return rows;
}

} // namespace

TEST(LayoutWidgets, ProgressStripShowsAThreePointBarAtTheLineBeingSent) {
    layout_test::app();
    // 512 points for 256 lines: line 100 is at y 200.
    EXPECT_EQ(blackRows(paintStrip(100, 256, true)), (QList<int>{199, 200, 201}));
    // y = 512 * 95 / 240 = 202.67, cut to 202.
    EXPECT_EQ(blackRows(paintStrip(95, 240, true)), (QList<int>{201, 202, 203}));
}

TEST(LayoutWidgets, ProgressStripIsPlainWhiteWhenNothingIsSent) {
    layout_test::app();
    for (const QImage& image : {paintStrip(100, 256, false), paintStrip(100, 0, true)}) {
        EXPECT_TRUE(blackRows(image).isEmpty());
        EXPECT_EQ(image.pixelColor(7, 200), QColor(255, 255, 255));
    }
}
