// Fine detail through a receiver's channel: patterns two pixels wide keep
// their contrast where the noise allows it, and in strong noise strokes as
// wide as a small letter's stay while flat areas are still smoothed.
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

double luminance(const Picture& p, int x, int y) {
    const uint32_t v = p.at(x, y);
    return 0.299 * ((v >> 16) & 0xFF) + 0.587 * ((v >> 8) & 0xFF) + 0.114 * (v & 0xFF);
}

// Modulation of a period of `period` pixels across columns x0..x1 (along
// the rows) or down rows y0..y1 (along the columns): the mean amplitude of
// that frequency in the luminance.
double modulation(const Picture& p, int x0, int x1, int y0, int y1, int period, bool alongRows = true) {
    double sum = 0.0;
    int lines = 0;
    const int outer0 = alongRows ? y0 : x0, outer1 = alongRows ? y1 : x1;
    const int inner0 = alongRows ? x0 : y0, inner1 = alongRows ? x1 : y1;
    for (int o = outer0; o < outer1; ++o, ++lines) {
        std::complex<double> a;
        int n = 0;
        for (int i = inner0; i < inner1; ++i, ++n)
            a += luminance(p, alongRows ? i : o, alongRows ? o : i) *
                 std::polar(1.0, -2.0 * M_PI * i / period);
        sum += 2.0 * std::abs(a) / n;
    }
    return sum / lines;
}

double modulation(const Picture& p, int width, int height) {
    return modulation(p, 16, width - 16, 8, height - 8, 4);
}

// Deviation of the luminance over a block (its noise where the block is flat).
double deviation(const Picture& p, int x0, int x1, int y0, int y1) {
    double s = 0.0, s2 = 0.0;
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x, ++n) {
            const double l = luminance(p, x, y);
            s += l, s2 += l * l;
        }
    return std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n)));
}

// Lines of letters (`ink`, black unless said) on `ground` (white unless
// said) in the top half of a mode's picture, mid grey below: each letter two
// upright strokes `stroke` pixels wide and as far apart, `height` pixels
// high, a letter's height apart.
struct LetterStrokes {
    int w, h, stroke, height;
    uint32_t ink = 0xFF000000u, ground = 0xFFFFFFFFu;

    int letter() const { return 7 * stroke; }
    bool onStroke(int x) const {
        const int p = x % letter();
        return p < stroke || (p >= 2 * stroke && p < 3 * stroke);
    }
    bool inGap(int x) const {
        const int p = x % letter();
        return p >= stroke && p < 2 * stroke;
    }
    // The row's place within its letter, or -1 outside the letters.
    int rowInLetter(int y) const { return y < h / 2 && y % (2 * height) < height ? y % (2 * height) : -1; }

    Picture picture() const {
        Picture sent;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sent.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = y >= h / 2 ? 0xFF808080u
                                                                         : rowInLetter(y) >= 0 && onStroke(x)
                                                                             ? ink
                                                                             : ground;
        return sent;
    }

    // How much of its contrast (in luminance) to the strokes the gap between
    // them keeps (0 to 1) over the letters' first `rows` rows, `margin`
    // pixels in from the picture's edges.
    double gapContrast(const Picture& got, int margin, int rows) const {
        double inGapSum = 0.0, onStrokeSum = 0.0;
        int gaps = 0, strokes = 0;
        for (int y = margin; y < h / 2 - margin; ++y) {
            const int row = rowInLetter(y);
            if (row < 0 || row >= rows)
                continue;
            for (int x = margin; x < w - margin; ++x) {
                if (inGap(x))
                    inGapSum += luminance(got, x, y), ++gaps;
                else if (onStroke(x))
                    onStrokeSum += luminance(got, x, y), ++strokes;
            }
        }
        Picture sent;
        sent.pixels[0] = ground, sent.pixels[1] = ink;
        return (inGapSum / gaps - onStrokeSum / strokes) / (luminance(sent, 0, 0) - luminance(sent, 1, 0));
    }
};

TEST(RobustDetail, TwoPixelStripesKeepTheirContrastAtALowNoiseFigure) {
    for (int vis : {44, 8}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        SCOPED_TRACE(mode.name);
        const Picture sent = grating(mode.width, mode.height);
        ChannelOptions c;
        c.snrDb = 17.0;
        const ConditionResult r = decodeThrough(vis, c, {}, sent);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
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

// Strokes three pixels wide, as in capitals some 12 pixels high: upright ones
// in the top left quarter, lying ones in the top right, mid grey below.
Picture strokesOverFlat(int width, int height) {
    Picture p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t v = 0xFF808080u;
            if (y < height / 2)
                v = ((x < width / 2 ? x : y) / 3) % 2 ? 0xFFFFFFFFu : 0xFF000000u;
            p.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = v;
        }
    return p;
}

// The width of the smoothing is chosen pixel by pixel: one width for the
// whole picture, following the noise, blurs such strokes at 0 dB to some 10
// to 30 % of their contrast (call signs come out as a smear).
TEST(RobustDetail, StrokesStayAndFlatAreasCalmInStrongNoise) {
    // Along the row Robot 36's pixels are the shorter: the discriminator's
    // products at 0 dB span some two and a half of them.
    const struct {
        int vis;
        double upright;
    } cases[] = {{44, 0.5}, {8, 0.2}};
    for (const auto& k : cases) {
        const int vis = k.vis;
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        SCOPED_TRACE(mode.name);
        const int w = mode.width, h = mode.height;
        const Picture sent = strokesOverFlat(w, h);
        ChannelOptions c;
        c.snrDb = 0.0;
        const ConditionResult r = decodeThrough(vis, c, {}, sent);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        const int m = 12; // clear of the quarters' borders
        const double upright = modulation(r.picture, m, w / 2 - m, m, h / 2 - m, 6) /
                               modulation(sent, m, w / 2 - m, m, h / 2 - m, 6);
        const double lying = modulation(r.picture, w / 2 + m, w - m, m, h / 2 - m, 6, false) /
                             modulation(sent, w / 2 + m, w - m, m, h / 2 - m, 6, false);
        const double flat = deviation(r.picture, m, w - m, h / 2 + m, h - m);
        std::printf("%-10s at 0 dB: upright strokes %.0f %%, lying %.0f %% of their contrast; flat grey "
                    "deviates %.1f levels\n",
                    std::string(mode.name).c_str(), 100.0 * upright, 100.0 * lying, flat);
        EXPECT_GT(upright, k.upright);
        EXPECT_GT(lying, 0.35);
        // Unsmoothed, the grey deviates by some 40 levels at 0 dB.
        EXPECT_LT(flat, 15.0);
    }
}

// In moderate noise (5 dB) a small letter's strokes stand well above the
// noise: the detail is kept from a sharper estimate, more readily, and the
// discriminator's smear along the row undone. So the two upright strokes of
// a letter stay apart while flat grey is still smoothed: in Martin M1 those
// of a letter 9 pixels high (two pixels wide, two apart); in Robot 36, whose
// pixels are shorter and whose products span some two and a half of them,
// those of a letter 12 pixels high (three wide, three apart). The cautious
// rule of strong noise, held here too, leaves the Martin M1 gap 52 % of its
// contrast (call signs 9 pixels high read 72 %, some 90 % without it); with
// the smear only partly undone, the Robot 36 gap keeps 40 %. The floors lie
// above both.
TEST(RobustDetail, ALettersStrokesStayApartInModerateNoise) {
    const struct {
        int vis;
        int stroke, height; // pixels
        double kept;
    } cases[] = {{44, 2, 9, 0.6}, {8, 3, 12, 0.46}};
    for (const auto& k : cases) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(k.vis))];
        SCOPED_TRACE(mode.name);
        const int w = mode.width, h = mode.height, s = k.stroke;
        const LetterStrokes chart{w, h, s, k.height};
        ChannelOptions c;
        c.snrDb = 5.0;
        const ConditionResult r = decodeThrough(k.vis, c, {}, chart.picture());
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        const int m = 12;
        const double kept = chart.gapContrast(r.picture, m, k.height);
        const double flat = deviation(r.picture, m, w - m, h / 2 + m, h - m);
        std::printf(
            "%-10s at 5 dB: the gap between strokes %d pixels wide keeps %.0f %% of its contrast; flat "
            "grey deviates %.1f levels\n",
            std::string(mode.name).c_str(), s, 100.0 * kept, flat);
        EXPECT_GT(kept, k.kept);
        // Unsmoothed, the grey deviates by some 35 levels at 5 dB.
        EXPECT_LT(flat, 5.0);
    }
}

// A letter's detail starts in a row of its own: were the row before to
// agree in moderate noise too, the top rows of every letter would be judged
// by the blank row above them and smoothed (the gap between the strokes
// there keeps about 32 % of its contrast that way, about 49 % without it),
// and capitals 9 pixels high in Robot 36 at 5 dB lose their tops (call
// signs of that size read 56 % that way, some 63 % without it).
TEST(RobustDetail, ALettersTopRowsKeepTheirStrokesInModerateNoise) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))];
    const int w = mode.width, h = mode.height;
    // Upright strokes three pixels wide and three apart, in letters 9 pixels high.
    const LetterStrokes chart{w, h, 3, 9};
    ChannelOptions c;
    c.snrDb = 5.0;
    const ConditionResult r = decodeThrough(8, c, {}, chart.picture());
    ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    // The gap's contrast in the letters' top two rows.
    const int m = 12;
    const double kept = chart.gapContrast(r.picture, m, 2);
    std::printf("Robot 36 at 5 dB: in a letter's top two rows the gap between strokes keeps %.0f %% of its "
                "contrast\n",
                100.0 * kept);
    EXPECT_GT(kept, 0.42);
    EXPECT_LT(deviation(r.picture, m, w - m, h / 2 + m, h - m), 5.0);
}

// White letters on a saturated blue keep three quarters of black on
// white's contrast in the luminance, and the departures of their detail
// from the smoothed picture half the power: in moderate noise a filter that
// judged them as black on white would take far more of their contrast (at
// 5 dB the gap between Robot 36's strokes three pixels wide keeps 53 % of
// it in black on white, 26 % in white on blue that way; Martin M1's two
// pixels wide 68 % and 39 %). Three rules keep it. Detail just above the
// noise is kept in proportion to its share there, not to the square of it:
// capitals 9 pixels high on blue in Robot 36 at 5 dB read some 23 % (11 %
// on the square, black on white 66 %). Detail on which the rows beside
// agree (their noise is independent of the row's, a stroke is not) keeps
// its Wiener share against the local noise as well: Martin M1's gap keeps
// 45 % (42 % without); so does the mean of several rows on one side (an
// upright stroke runs on down the letter, the rows' noise averages out):
// Robot 36's strokes two pixels wide at 10 dB, whose single rows hardly
// stand out of the noise, keep 13 % of the gap's contrast (8 % without).
// And the ground between two strokes, which departs from the wide estimate
// only by the light the smoothing spreads into it and so looks like noise,
// keeps detail when it lies between two pixels that keep it: the gaps keep
// 41 % (Robot 36 at 5 dB), 58 % (Martin M1) and 16 % (35 %, 54 % and 13 %
// without).
TEST(RobustDetail, WhiteLettersOnBlueKeepTheirStrokesInModerateNoise) {
    const struct {
        int vis;
        double snrDb;
        int stroke, height; // pixels
        double kept;
    } cases[] = {{8, 5.0, 3, 12, 0.38}, {44, 5.0, 2, 9, 0.56}, {8, 10.0, 2, 9, 0.14}};
    for (const auto& k : cases) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(k.vis))];
        SCOPED_TRACE(mode.name);
        const int w = mode.width, h = mode.height;
        const LetterStrokes chart{w, h, k.stroke, k.height, 0xFFFFFFFFu, 0xFF2040B0u};
        ChannelOptions c;
        c.snrDb = k.snrDb;
        const ConditionResult r = decodeThrough(k.vis, c, {}, chart.picture());
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        const int m = 12;
        const double kept = chart.gapContrast(r.picture, m, k.height);
        const double flat = deviation(r.picture, m, w - m, h / 2 + m, h - m);
        std::printf("%-10s at %.0f dB: white strokes %d pixels wide on blue, the gap keeps %.0f %% of its "
                    "contrast; flat grey deviates %.1f levels\n",
                    std::string(mode.name).c_str(), k.snrDb, k.stroke, 100.0 * kept, flat);
        EXPECT_GT(kept, k.kept);
        // Flat grey is still smoothed (unsmoothed it deviates some 35 levels).
        EXPECT_LT(flat, 5.0);
    }
}

// Bars across the rows (a letter's top, its lying strokes), white on blue
// in moderate noise: the smoothing down the rows is stopped by them as by
// an upright stroke along the row. Judged on each pixel's noisy value, a
// bar two rows high on blue hardly stopped it (Robot 36 at 10 dB kept 31 %
// of the contrast between bars and gaps, Martin M1 at 5 dB 50 %); judged
// on the values' mean along the row, where the bar keeps its height and
// the noise falls, about 62 % and 90 %.
TEST(RobustDetail, LyingStrokesOnBlueStopTheSmoothingDownTheRows) {
    const struct {
        int vis;
        double snrDb;
        double kept;
    } cases[] = {{8, 10.0, 0.5}, {44, 5.0, 0.75}};
    constexpr int kBar = 2; // rows, and as many between the bars
    constexpr uint32_t kWhite = 0xFFFFFFFFu, kBlue = 0xFF2040B0u;
    for (const auto& k : cases) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(k.vis))];
        SCOPED_TRACE(mode.name);
        const int w = mode.width, h = mode.height;
        Picture sent;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                sent.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = y >= h / 2       ? 0xFF808080u
                                                                         : (y / kBar) % 2 ? kWhite
                                                                                          : kBlue;
        ChannelOptions c;
        c.snrDb = k.snrDb;
        const ConditionResult r = decodeThrough(k.vis, c, {}, sent);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        const int m = 12;
        double bars = 0.0, gaps = 0.0;
        int nb = 0, ng = 0;
        for (int y = m; y < h / 2 - m; ++y)
            for (int x = m; x < w - m; ++x)
                ((y / kBar) % 2 ? bars : gaps) += luminance(r.picture, x, y), ++((y / kBar) % 2 ? nb : ng);
        const double kept = (bars / nb - gaps / ng) / (luminance(sent, 0, kBar) - luminance(sent, 0, 0));
        const double flat = deviation(r.picture, m, w - m, h / 2 + m, h - m);
        std::printf("%-10s at %.0f dB: white bars %d rows high on blue keep %.0f %% of their contrast; flat "
                    "grey deviates %.1f levels\n",
                    std::string(mode.name).c_str(), k.snrDb, kBar, 100.0 * kept, flat);
        EXPECT_GT(kept, k.kept);
        EXPECT_LT(flat, 5.0);
    }
}

} // namespace
} // namespace sstv::test
