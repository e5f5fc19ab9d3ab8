// Pictures whose signal fades or drops after its header: every line still
// arrives, the lines stay where they belong through the dips (the clock
// error is still learnt, the rows at full strength after a dip are in
// place), and lines that stay weak for most of the picture are measured as
// weak lines, not as the header's strength promised.
#include "robust_support.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

// The header's leader starts 1 s into the transmission (receiverOptions'
// silence) and its stop bit ends 0.91 s later.
constexpr double kPictureStart = 1.0 + 0.91;

// Seconds into the transmission at which row y is sent.
double rowSeconds(const ModeSpec& mode, double y) {
    return kPictureStart + (mode.leadSyncMs + y / mode.rowsPerUnit() * mode.unitMs) / 1000.0;
}

// The fading's level (dB, 0 at full strength) when row y is sent.
double fadeLevelDb(const ModeSpec& mode, const ChannelOptions& c, double y) {
    const double t = rowSeconds(mode, y);
    return -c.fadeDepthDb * 0.5 * (1.0 + std::cos(2.0 * M_PI * c.fadeHz * (t - c.fadeDipSeconds)));
}

// PSNR over the rows sent while the fading's level was within [lowDb, highDb].
double psnrAtLevels(const ModeSpec& mode, const Picture& sent, const Picture& got, const ChannelOptions& c,
                    double lowDb, double highDb) {
    double mse = 0.0;
    int rows = 0;
    for (int y = 0; y < mode.height; ++y) {
        const double level = fadeLevelDb(mode, c, y + 0.5);
        if (level < lowDb || level > highDb)
            continue;
        mse += 255.0 * 255.0 / std::pow(10.0, rowsPsnr(sent, got, mode.width, y, y + 1) / 10.0);
        ++rows;
    }
    return rows > 0 ? 10.0 * std::log10(255.0 * 255.0 / std::max(mse / rows, 1e-9)) : 0.0;
}

class ReceiverFades : public ::testing::TestWithParam<int> {};

TEST_P(ReceiverFades, DipsToMinusTwentyDbLoseNoLineAndMoveNone) {
    // A 20 dB signal fading by 20 dB (to 0 dB) every four seconds, the
    // first dip a second after the header.
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = modeView(mode, makeTestChart(mode.width, mode.height));
    ChannelOptions c;
    c.snrDb = 20.0;
    c.fadeDepthDb = 20.0;
    c.fadeHz = 0.25;
    c.fadeDipSeconds = kPictureStart + 1.0;
    const ConditionResult r = decodeThrough(vis, c);
    ASSERT_EQ(r.status.visCode, static_cast<uint32_t>(vis));
    ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    EXPECT_EQ(r.status.numLinesReceived, static_cast<uint32_t>(mode.height));
    // The buried pulses did not pull the time base: the clock is learnt as
    // without fading, and every band of rows at full strength (the dips
    // behind it) is in place.
    EXPECT_NEAR(r.status.autoSkewValue, 1.0, 20e-6);
    int bands = 0;
    constexpr int kBand = 16;
    for (int y = 0; y + kBand <= mode.height; y += kBand) {
        const double t = rowSeconds(mode, y + kBand / 2.0);
        const double levelDb =
            -c.fadeDepthDb * 0.5 * (1.0 + std::cos(2.0 * M_PI * c.fadeHz * (t - c.fadeDipSeconds)));
        if (levelDb < -3.0)
            continue;
        ++bands;
        EXPECT_LE(std::fabs(bandShift(sent, r.picture, mode.width, y, y + kBand)), 1.0)
            << mode.name << " row " << y;
    }
    EXPECT_GE(bands, 2) << mode.name;
    std::printf("%-10s fading 20 dB at 20 dB: PSNR %.1f dB, skew %+.1f ppm, %d bands at full strength\n",
                std::string(mode.name).c_str(), r.psnr, (r.status.autoSkewValue - 1.0) * 1e6, bands);
}

// A signal whose level steps by stepDb at 40 % of the picture, through a
// receiver whose response falls by fallDb from 1900 Hz to the sync.
struct StepCase {
    int vis;
    double snrDb, stepDb;
    double afterDb; // the rows after the step keep at least this PSNR
    double fallDb = 0.0;
};

class LevelSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(LevelSteps, TheRowsAfterAStepAreDrawnForTheLevelTheSignalReached) {
    // The rows after the step still form a picture in place, filtered for
    // their own noise: the demodulator's band follows the level. Kept as
    // wide as the header's 20 dB asked for, a band let ten times the noise
    // of a weak signal through, and Robot 36's rows after a drop to 0 dB
    // came out at 18.4 dB, PD120's at 21.9 (22.9 and 25.8 at 0 dB
    // throughout). Through a falling response the band also undoes the
    // tilt: its noise, measured before the header, is no longer taken as
    // flat, so the sync edges and the pixels are measured against the noise
    // the band really lets through, and the band can follow the level there
    // too without moving the lines. With the noise taken as flat and the
    // band kept, the rows after a 10 dB drop through a response falling
    // 24 dB came out at 19.3 to 20.2 dB.
    const StepCase sc = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(sc.vis))];
    const Picture sent = modeView(mode, makeTestChart(mode.width, mode.height));
    const int stepRow = mode.height * 2 / 5;
    ChannelOptions c;
    c.snrDb = sc.snrDb;
    c.stepDb = sc.stepDb;
    c.stepSeconds = rowSeconds(mode, stepRow);
    c.lowFallDb = sc.fallDb;
    // Room for a rising level.
    c.level = sc.stepDb > 0.0 ? 0.01 : c.level;
    const ConditionResult r = decodeThrough(sc.vis, c);
    ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    EXPECT_EQ(r.status.numLinesReceived, static_cast<uint32_t>(mode.height));
    EXPECT_NEAR(r.status.autoSkewValue, 1.0, 20e-6);
    const int from = stepRow + 8;
    const double after = rowsPsnr(sent, r.picture, mode.width, from, mode.height);
    std::printf("%-10s %.0f dB stepping %+.0f dB, falling %.0f dB: PSNR %.1f dB after the step, %.1f dB over "
                "the picture\n",
                std::string(mode.name).c_str(), sc.snrDb, sc.stepDb, sc.fallDb, after, r.psnr);
    EXPECT_GE(after, sc.afterDb) << mode.name;
}

INSTANTIATE_TEST_SUITE_P(FourModes, LevelSteps,
                         ::testing::Values(StepCase{44, 20.0, -20.0, 28.0}, StepCase{60, 20.0, -20.0, 28.0},
                                           StepCase{8, 20.0, -20.0, 19.5}, StepCase{95, 20.0, -20.0, 24.5},
                                           StepCase{44, 0.0, 20.0, 35.5}, StepCase{60, 0.0, 20.0, 35.5},
                                           StepCase{8, 0.0, 20.0, 27.0}, StepCase{95, 0.0, 20.0, 29.5},
                                           StepCase{44, 10.0, -10.0, 24.0, 24.0},
                                           StepCase{60, 10.0, -10.0, 23.0, 24.0},
                                           StepCase{8, 10.0, -10.0, 21.0, 24.0},
                                           StepCase{95, 10.0, -10.0, 22.5, 24.0}),
                         [](const ::testing::TestParamInfo<StepCase>& i) {
                             return "Vis" + std::to_string(i.param.vis) + (i.param.stepDb < 0 ? "Drop" : "Rise") +
                                    (i.param.fallDb != 0.0 ? "Falling" : "");
                         });

struct FadingCase {
    int vis;
    // The rows at full strength may lose this much against the same rows
    // of a steady signal; the rows in the dips' bottom keep at least this
    // PSNR. (In the slow modes a steady 10 dB signal's rows judge the rows
    // beside them on means along the row, where a lying edge stands out of
    // the noise: some 3 dB of PSNR. The strong rows of a fade, with fewer
    // rows as clean beside them, gain some 2 dB of it, and lie 2 dB under
    // the steady rows where they lay 1 dB under.)
    double strongLossDb, dipPsnrDb;
};

ChannelOptions fadingAt10Db() {
    ChannelOptions c;
    c.snrDb = 10.0;
    c.fadeDepthDb = 20.0;
    c.fadeHz = 0.5;
    return c;
}

ChannelOptions steadyAt(double snrDb) {
    ChannelOptions c;
    c.snrDb = snrDb;
    return c;
}

// The test chart as the mode carries it, sent through fadingAt10Db() and
// decoded.
struct FadedChart {
    explicit FadedChart(int vis)
        : mode(modeTable()[static_cast<size_t>(modeIndexForVis(vis))]),
          sent(modeView(mode, makeTestChart(mode.width, mode.height))), faded(decodeThrough(vis, channel)) {}
    // PSNR of `got` over the rows sent while the fading's level was within
    // [lowDb, highDb].
    double psnrAt(const Picture& got, double lowDb, double highDb) const {
        return psnrAtLevels(mode, sent, got, channel, lowDb, highDb);
    }
    const ModeSpec& mode;
    const ChannelOptions channel = fadingAt10Db();
    const Picture sent;
    const ConditionResult faded;
};

class FadingRows : public ::testing::TestWithParam<FadingCase> {};

TEST_P(FadingRows, RowsAtFullStrengthKeepTheirDetailAndRowsInADipAreSmoothed) {
    // 10 dB dipping by 20 dB twice a second (the benchmark's fading): the
    // pixel noise of a row in a dip is ten times and more that of a row at
    // full strength. Each is smoothed by its own: the strong rows as a
    // steady 10 dB signal's (detail kept), the rows in a dip hard enough
    // that they show the picture, taken mostly from the stronger rows
    // around them, not their own noise.
    const FadingCase fc = GetParam();
    const FadedChart chart(fc.vis);
    const ConditionResult steady = decodeThrough(fc.vis, steadyAt(10.0));
    ASSERT_EQ(chart.faded.status.state, SSTV_DECODE_FINISHED);
    const double strong = chart.psnrAt(chart.faded.picture, -3.0, 0.0);
    const double strongSteady = chart.psnrAt(steady.picture, -3.0, 0.0);
    const double dip = chart.psnrAt(chart.faded.picture, -20.0, -15.0);
    std::printf(
        "%-10s 10 dB fading 20 dB: rows at full strength %.1f dB (steady %.1f dB), in the dips %.1f dB\n",
        std::string(chart.mode.name).c_str(), strong, strongSteady, dip);
    EXPECT_GE(strong, strongSteady - fc.strongLossDb) << chart.mode.name;
    EXPECT_GE(dip, fc.dipPsnrDb) << chart.mode.name;
}

TEST_P(FadingRows, RowsInADipAreDrawnAsWellAsASteadySignalAsStrongAsTheirsFromBelow) {
    // The same fading: the rows sent more than 10 dB down arrive at 0 dB and
    // weaker, too noisy alone to show the picture, and take their values
    // from the stronger rows around them. Where the picture changes across
    // the rows (a horizon), those on one side show another surface: taken
    // from the wrong side, Robot 36's dips (four or five rows each) came out
    // at 22.4 dB where a steady 0 dB signal gives those rows 23.3 dB.
    const FadedChart chart(GetParam().vis);
    const ConditionResult steady = decodeThrough(GetParam().vis, steadyAt(0.0));
    ASSERT_EQ(chart.faded.status.state, SSTV_DECODE_FINISHED);
    const double dip = chart.psnrAt(chart.faded.picture, -20.0, -10.0);
    const double reference = chart.psnrAt(steady.picture, -20.0, -10.0);
    std::printf("%-10s rows more than 10 dB down: %.2f dB, the same rows at 0 dB throughout %.2f dB\n",
                std::string(chart.mode.name).c_str(), dip, reference);
    EXPECT_GE(dip, reference - 0.5) << chart.mode.name;
}

INSTANTIATE_TEST_SUITE_P(FourModes, FadingRows,
                         ::testing::Values(FadingCase{44, 2.5, 29.0}, FadingCase{60, 2.5, 29.0},
                                           FadingCase{8, 2.0, 20.0}, FadingCase{95, 0.5, 28.0}),
                         [](const ::testing::TestParamInfo<FadingCase>& i) {
                             return "Vis" + std::to_string(i.param.vis);
                         });

struct HardCase {
    const char* name;
    ChannelOptions channel;
    double psnrDb; // at least
};

ChannelOptions weakSkewedAndMistuned() {
    ChannelOptions c;
    c.snrDb = 0.0;
    c.receiverPpm = -700.0;
    c.tuningHz = -80.0;
    return c;
}

TEST(FastModeInHardConditions, FadingAndAWeakSlowMistunedSignalKeepTheirPictures) {
    // Robot 36, the fastest of the modes, has the fewest rows to smooth
    // over in a fade's crest: its rows at full strength keep their detail
    // and its rows in a dip are taken from them. A weak signal whose sound
    // card is slow and whose receiver is mistuned is drawn as well as a
    // weak one alone.
    const HardCase cases[] = {
        {"10 dB fading by 20 dB at 0.5 Hz", fadingAt10Db(), 20.0},
        {"0 dB, -700 ppm, -80 Hz", weakSkewedAndMistuned(), 18.0},
    };
    for (const HardCase& hc : cases) {
        const ConditionResult r = decodeThrough(8, hc.channel);
        std::printf("Robot 36   %s: PSNR %.2f dB\n", hc.name, r.psnr);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED) << hc.name;
        EXPECT_EQ(r.status.numLinesReceived, 240u) << hc.name;
        EXPECT_GE(r.psnr, hc.psnrDb) << hc.name;
    }
}

// Martin M1, Scottie S1, Robot 36, PD120.
INSTANTIATE_TEST_SUITE_P(FourModes, ReceiverFades, ::testing::Values(44, 60, 8, 95),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

} // namespace
} // namespace sstv::test
