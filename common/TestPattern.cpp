/*
 * Paints the bars with integer arithmetic and keeps the first drawing in a cache for later
 * requests.
 */
#include "common/TestPattern.h"

#include <QPainter>
#include <array>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kBarsHeight = kHeight * 3 / 4;

constexpr std::array<QRgb, 8> kBars = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00,
                                       0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};

} // namespace

QImage DrawTestPatternBars() {
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    QPainter painter(&picture);
    const int columns = static_cast<int>(kBars.size());
    for (int i = 0; i < columns; ++i) {
        // Both edges are scaled from the full width, so neighbouring bars share an edge without a
        // gap: bar 1 runs from 80 to 160.
        const int left = i * kWidth / columns;
        const int right = (i + 1) * kWidth / columns;
        painter.fillRect(left, 0, right - left, kBarsHeight, QColor::fromRgb(kBars[i]));
        // Dividing by 7 makes the last step full white: bar 3 gives 109, bar 7 gives 255.
        const int grey = i * 255 / (columns - 1);
        painter.fillRect(left, kBarsHeight, right - left, kHeight - kBarsHeight, QColor(grey, grey, grey));
    }
    return picture;
}

QImage TestPatternCache::test_pattern_bars() {
    if (picture_.isNull()) {
        picture_ = DrawTestPatternBars();
    }
    return picture_;
}
