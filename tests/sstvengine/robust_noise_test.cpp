// Pictures through white noise: PSNR floors per noise level, a noise figure
// that rises with the noise, VIS headers found in noise and never in noise
// alone, and the adaptive filtering and grey-scale switches.
#include "modem/FmDemodulator.h"
#include "modem/VisDetector.h"
#include "robust_support.h"

#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace sstv::test {
namespace {

struct NoiseRow {
    int vis;
    double snrDb;
    double floorDb; // PSNR the picture must reach
};

// Measured (seed 1234): Martin M1 39.8 / 38.0 / 35.0 / 30.8 / 27.5 dB and
// Robot 36 29.2 / 25.8 / 24.4 / 22.7 / 22.3 dB at 20 / 10 / 5 / 0 / -3 dB.
// The floors keep a margin of about 1.5 dB, and never fall below the
// targets (M1 24 dB and R36 22 dB at 0 dB, 20 dB at -3 dB).
const NoiseRow kRows[] = {
    {44, 20.0, 38.0}, {44, 10.0, 36.0}, {44, 5.0, 33.5}, {44, 0.0, 29.0}, {44, -3.0, 26.0},
    {8, 20.0, 27.5},  {8, 10.0, 24.5},  {8, 5.0, 23.0},  {8, 0.0, 22.0},  {8, -3.0, 21.0},
};

TEST(RobustNoise, PictureFloorsPerNoiseLevelAndAFigureThatRises) {
    double lastFigure = -1.0;
    int lastVis = -1;
    for (const NoiseRow& row : kRows) {
        GeneratorOptions o = receiverOptions();
        o.snrDb = row.snrDb;
        const ConditionResult r = decodeUnder(row.vis, o);
        std::printf("VIS %3d at %5.1f dB SNR: PSNR %.2f dB, noise figure %.4f\n", row.vis, row.snrDb, r.psnr,
                    r.status.figureOfMerit);
        EXPECT_EQ(r.status.state, SSTV_DECODE_FINISHED) << row.vis << " " << row.snrDb;
        EXPECT_EQ(r.status.visCode, static_cast<uint32_t>(row.vis));
        EXPECT_GE(r.psnr, row.floorDb) << row.vis << " at " << row.snrDb << " dB";
        EXPECT_GT(r.status.figureOfMerit, 0.0);
        EXPECT_LT(r.status.figureOfMerit, 1.0);
        if (row.vis == lastVis) {
            EXPECT_GT(r.status.figureOfMerit, lastFigure) << row.vis << " at " << row.snrDb << " dB";
        }
        lastVis = row.vis, lastFigure = r.status.figureOfMerit;
    }
}

TEST(RobustNoise, ColourBarsAtZeroDbKeepTheirEdges) {
    // The chart of the published comparison: eight colour bars in Martin M1
    // at 0 dB SNR, where the better of two free decoders reaches about
    // 20 dB only after re-aligning its picture. Ours: 30.0 dB, as decoded.
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(44))];
    Picture bars;
    const uint32_t colours[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                                 0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x)
            bars.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = colours[x * 8 / mode.width];
    GeneratorOptions o = receiverOptions();
    o.snrDb = 0.0;
    const DecodeResult r = decodeSamples(generateIndependently(44, bars.pixels, o), o.rate);
    ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    const double db = psnr(bars, r.picture, mode.width, mode.height);
    std::printf("colour bars at 0 dB: PSNR %.2f dB\n", db);
    EXPECT_GT(db, 30.0);
}

TEST(RobustNoise, CleanSignalHasFigureNearZero) {
    const ConditionResult r = decodeUnder(8, receiverOptions());
    EXPECT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    EXPECT_LT(r.status.figureOfMerit, 0.001);
}

// The header alone through the detector at `snrDb` (NaN: clean).
std::optional<VisHeader> detectHeader(double snrDb, int required, uint32_t seed = 99) {
    GeneratorOptions o = receiverOptions();
    o.snrDb = snrDb;
    o.seed = seed;
    const std::vector<int16_t> audio = generateVisOnly(44, false, o);
    FmDemodulator demod;
    demod.configure(o.rate);
    VisDetector vis;
    vis.configure(demod.outputRate(), demod);
    vis.setRequiredQuality(required);
    std::vector<DemodSample> z;
    demod.process(audio.data(), audio.size(), z);
    for (size_t j = 0; j < z.size(); ++j)
        if (vis.push(static_cast<int64_t>(j), z[j]))
            return vis.header();
    return std::nullopt;
}

TEST(RobustNoise, HeaderQualityFallsWithNoiseAndTheThresholdSortsThem) {
    // Every header is read right down to -3 dB; its quality falls with the
    // noise, on the scale the threshold uses.
    int last = VisDetector::kScaleTop + 1;
    std::vector<int> quality;
    for (double snr : {std::nan(""), 20.0, 10.0, 0.0, -3.0}) {
        SCOPED_TRACE(snr);
        const auto h = detectHeader(snr, 0);
        ASSERT_TRUE(h.has_value());
        EXPECT_EQ(h->code, 44);
        EXPECT_LT(h->quality, last);
        last = h->quality;
        quality.push_back(h->quality);
    }
    // The default threshold (the program's 1500) takes headers at -6 dB:
    // at least four of five noise seeds (each must read 44 if it is taken).
    int taken = 0;
    for (uint32_t seed : {99u, 1u, 2u, 3u, 4u}) {
        const auto h = detectHeader(-6.0, 1500, seed);
        if (h) {
            EXPECT_EQ(h->code, 44) << seed;
            ++taken;
        }
    }
    EXPECT_GE(taken, 4);
    // A threshold between the 0 dB and the -3 dB header takes the one and
    // refuses the other.
    const int between = (quality[3] + quality[4]) / 2;
    EXPECT_TRUE(detectHeader(0.0, between).has_value());
    EXPECT_FALSE(detectHeader(-3.0, between).has_value());
}

TEST(RobustNoise, NoiseAloneStartsNoPictureAtTheDefaultThreshold) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        std::mt19937 rng(seed);
        std::normal_distribution<double> n(0.0, 0.1 * 32767.0);
        std::vector<int16_t> noise(44100 * 60);
        for (int16_t& s : noise)
            s = static_cast<int16_t>(std::clamp(std::lround(n(rng)), -32768L, 32767L));
        const DecodeResult r = decodeSamples(noise, 44100);
        EXPECT_EQ(r.status.startNewImage, 0u) << seed;
        EXPECT_EQ(r.status.didIgnoreVisMode, 0u) << seed;
        EXPECT_EQ(r.states, (std::vector<uint32_t>{SSTV_DECODE_IDLE, SSTV_DECODE_WAITING_FOR_VIS})) << seed;
    }
}

// The noise left in a picture: the spread of its pixels inside the chart's
// dark rectangle, which is one flat colour in the sent picture.
double spreadInFlatArea(const Picture& p, const ModeSpec& mode) {
    double sum = 0.0, sq = 0.0, n = 0.0;
    for (int y = mode.height * 27 / 100; y < mode.height * 43 / 100; ++y)
        for (int x = mode.width * 60 / 100; x < mode.width * 75 / 100; ++x)
            for (int c = 0; c < 24; c += 8) {
                const double v = double((p.at(x, y) >> c) & 0xFF);
                sum += v, sq += v * v, n += 1.0;
            }
    return std::sqrt(std::max(0.0, sq / n - (sum / n) * (sum / n)));
}

TEST(RobustNoise, AdaptiveFilteringCalmsAWeakSignal) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))];
    GeneratorOptions o = receiverOptions();
    o.snrDb = 0.0;
    const ConditionResult plain = decodeUnder(8, o);
    const ConditionResult adaptive =
        decodeUnder(8, o, [](DecoderStateMachine& d) { d.setAdaptiveFiltering(true); });
    ASSERT_EQ(adaptive.status.state, SSTV_DECODE_FINISHED);
    const double plainNoise = spreadInFlatArea(plain.picture, mode);
    const double adaptiveNoise = spreadInFlatArea(adaptive.picture, mode);
    std::printf("noise in a flat area: %.2f plain, %.2f adaptive\n", plainNoise, adaptiveNoise);
    EXPECT_LT(adaptiveNoise, 0.7 * plainNoise);
    // Still the picture, only softer.
    EXPECT_GT(adaptive.psnr, plain.psnr - 5.0);
}

TEST(RobustNoise, GreyscaleDrawsGrey) {
    const ConditionResult r =
        decodeUnder(44, receiverOptions(), [](DecoderStateMachine& d) { d.setGreyscale(true); });
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(44))];
    ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    bool grey = true;
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x) {
            const uint32_t p = r.picture.at(x, y);
            grey = grey && ((p >> 16) & 0xFF) == ((p >> 8) & 0xFF) && (p & 0xFF) == ((p >> 8) & 0xFF);
        }
    EXPECT_TRUE(grey);
    // The brightness is the sent picture's.
    Picture bright = makeTestChart(mode.width, mode.height);
    const ModeSpec& bw = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    ModeSpec greyMode = mode;
    greyMode.colour = bw.colour;
    EXPECT_GT(psnr(modeView(greyMode, bright), r.picture, mode.width, mode.height), 35.0);
}

} // namespace
} // namespace sstv::test
