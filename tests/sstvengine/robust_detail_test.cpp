// Fine detail through a receiver's channel: patterns two pixels wide keep
// their contrast where the noise allows it.
#include "robust_support.h"

#include <complex>
#include <gtest/gtest.h>

namespace sstv::test {
namespace {

// Vertical stripes two pixels wide, black and white.
Picture grating(int width, int height) {
    Picture p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = (x / 2) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
    return p;
}

// Modulation of the four-pixel period: the mean amplitude of that frequency
// in the rows' luminance (away from the picture's edges).
double modulation(const Picture& p, int width, int height) {
    double sum = 0.0;
    int rows = 0;
    for (int y = 8; y < height - 8; ++y, ++rows) {
        std::complex<double> a;
        int n = 0;
        for (int x = 16; x < width - 16; ++x, ++n) {
            const uint32_t v = p.at(x, y);
            const double l = 0.299 * ((v >> 16) & 0xFF) + 0.587 * ((v >> 8) & 0xFF) + 0.114 * (v & 0xFF);
            a += l * std::polar(1.0, -2.0 * M_PI * x / 4.0);
        }
        sum += 2.0 * std::abs(a) / n;
    }
    return sum / rows;
}

TEST(RobustDetail, TwoPixelStripesKeepTheirContrastAtALowNoiseFigure) {
    for (int vis : {44, 8}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        SCOPED_TRACE(mode.name);
        const Picture sent = grating(mode.width, mode.height);
        ChannelOptions c;
        c.snrDb = 17.0;
        const ConditionResult r = decodeThrough(vis, c, {}, sent);
        ASSERT_EQ(r.status.state, kFinished);
        const double kept =
            modulation(r.picture, mode.width, mode.height) / modulation(sent, mode.width, mode.height);
        std::printf("%-10s noise figure %.4f: %.0f %% of the stripes' contrast kept\n",
                    std::string(mode.name).c_str(), r.status.figureOfMerit, 100.0 * kept);
        EXPECT_LT(r.status.figureOfMerit, 0.035); // about 0.02
        // Before the sync pulses were placed by both their edges (the band
        // filter and the noise moved the leading one) Robot 36 kept 55 %.
        EXPECT_GT(kept, 0.6);
    }
}

} // namespace
} // namespace sstv::test
