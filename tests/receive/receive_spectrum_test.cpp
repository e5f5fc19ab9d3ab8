// The spectrum drawing: bars scaled to the strongest column, the strongest column's frequency, the
// floor, the 1024-column cap, the ticks and the markers.
#include "receive/SpectrumView.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace receive;

namespace {

// Four clearly different colours, so one sampled pixel tells what was painted last there. Blue at
// half strength over the grey 200 background gives about red 100 and blue 227, which the marker
// test brackets.
const SpectrumColours kColours{QColor(200, 200, 200), QColor(255, 0, 0), QColor(0, 0, 0), QColor(0, 0, 255)};

struct Frame {
    QImage image;
    std::optional<std::int64_t> strongest;
};

// White is none of the four colours, so a pixel that reads as background proves paintSpectrum
// filled it.
Frame paint(int width, int height, const std::vector<double>& levels) {
    Frame f{QImage(width, height, QImage::Format_ARGB32), std::nullopt};
    f.image.fill(Qt::white);
    QPainter g(&f.image);
    f.strongest = paintSpectrum(g, QSizeF(width, height), levels, kColours);
    return f;
}

// With the 60 that the drawing adds, -120 becomes -60: below the baseline, so such a column has no
// bar and cannot be the strongest.
std::vector<double> quiet(int columns) {
    return std::vector<double>(columns, -120.0);
}

} // namespace

TEST(ReceiveSpectrum, TheStrongestColumnReachesTheTopAndNamesTheFrequency) {
    std::vector<double> levels = quiet(246);
    levels[100] = -20.0; // 40 above the floor
    levels[120] = -40.0; // half as strong
    // At 246 points wide each level has its own point, so column numbers serve as x. The height of
    // 89 leaves 79 points above the baseline.
    const Frame f = paint(246, 89, levels);
    ASSERT_TRUE(f.strongest);
    EXPECT_EQ(*f.strongest, 1532) << "800 + 100 x 1800 / 246, to the nearest hertz";
    EXPECT_EQ(f.image.pixelColor(100, 0), kColours.bars) << "the strongest bar reaches the top";
    EXPECT_EQ(f.image.pixelColor(100, 79), kColours.bars) << "bars stand on the baseline 10 points up";
    // Half strength is 20 / 40 of 79 = 39.5 points, so the bar's top falls between rows 39 and 40.
    EXPECT_EQ(f.image.pixelColor(120, 40), kColours.bars);
    EXPECT_EQ(f.image.pixelColor(120, 39), kColours.background) << "a half-strong bar reaches half way";
    EXPECT_EQ(f.image.pixelColor(101, 50), kColours.background)
        << "a quiet column draws nothing above the baseline";
    EXPECT_EQ(f.image.pixelColor(101, 78), kColours.background);
}

TEST(ReceiveSpectrum, EqualPeaksNameTheLowerFrequencyAndAQuietFrameNamesNone) {
    std::vector<double> levels = quiet(246);
    // Both reach 50 above the floor. A later column must be strictly stronger to take over, so 30
    // wins and the 2263 Hz of column 200 is not reported.
    levels[30] = -10.0;
    levels[200] = -10.0;
    EXPECT_EQ(paint(246, 89, levels).strongest, 1020) << "800 + 30 x 1800 / 246 = 1019.5, rounded up";

    std::vector<double> floor(246, -59.0); // plus 60 is 1: not above the starting peak
    EXPECT_FALSE(paint(246, 89, floor).strongest);
    EXPECT_FALSE(paint(246, 89, {}).strongest) << "no levels at all";
}

TEST(ReceiveSpectrum, NotANumberDrawsNoBar) {
    std::vector<double> levels = quiet(246);
    // Comparisons with NaN are false, so it must neither become the peak nor upset the scale for
    // column 100. Column 60 is clear of the markers at 41.0 and 54.7.
    levels[60] = std::numeric_limits<double>::quiet_NaN();
    levels[100] = -20.0;
    const Frame f = paint(246, 89, levels);
    EXPECT_EQ(f.strongest, 1532);
    EXPECT_EQ(f.image.pixelColor(60, 40), kColours.background);
}

TEST(ReceiveSpectrum, AWideCanvasIsFilledButDrawnOnlyOnItsFirst1024Points) {
    std::vector<double> levels = quiet(1300);
    levels[1100] = 0.0; // beyond the drawn columns
    const Frame f = paint(1300, 89, levels);
    EXPECT_FALSE(f.strongest) << "columns beyond 1024 are not read";
    EXPECT_EQ(f.image.pixelColor(1250, 5), kColours.background) << "the background spans the whole canvas";
    int ticksWithin = 0;
    int ticksBeyond = 0;
    for (int x = 0; x < 1300; ++x) {
        if (f.image.pixelColor(x, 85) == kColours.ticks) {
            // A line ending at 1024 may still colour that point, so it counts as within.
            ++(x <= 1024 ? ticksWithin : ticksBeyond);
        }
    }
    // A lower bound, because the loop counts coloured points and a thick tick gives more than one.
    EXPECT_GE(ticksWithin, 14)
        << "the 19 ticks from 800 to 2600 Hz, less the 5 under markers, in 1024 points";
    EXPECT_EQ(ticksBeyond, 0);
}

TEST(ReceiveSpectrum, MarkersAreHalfTransparentAndTicksMarkTheTones) {
    const Frame f = paint(246, 89, quiet(246));
    // 1200 Hz at x = 400 x 246 / 1800 = 54.7: full height; 1100 Hz at 41.0: lower half only.
    const QColor sync = f.image.pixelColor(55, 10);
    EXPECT_GT(sync.blue(), 200);
    EXPECT_GT(sync.red(), 60) << "blended with the background, not opaque";
    EXPECT_LT(sync.red(), 140);
    EXPECT_EQ(f.image.pixelColor(41, 20), kColours.background) << "the VIS tone markers cover the lower half";
    EXPECT_GT(f.image.pixelColor(41, 60).blue(), 200);
    // Ticks: the bottom eight points; 1000 Hz (x 27.3) is a thin one.
    EXPECT_EQ(f.image.pixelColor(27, 86), kColours.ticks);
    // The bottom eight of 89 rows are 81 to 88, so row 80 is the first one above the ticks.
    EXPECT_EQ(f.image.pixelColor(27, 80), kColours.background);
}
