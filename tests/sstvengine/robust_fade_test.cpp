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
    ASSERT_EQ(r.status.state, kFinished);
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

TEST_P(ReceiverFades, ASignalDroppingTwentyDbIsDrawnAsWeakAsItBecame) {
    // 20 dB until 40 % of the picture, 0 dB from there on: the weaker rows
    // still form a picture (a signal at 0 dB throughout gives 22 to 29 dB).
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = modeView(mode, makeTestChart(mode.width, mode.height));
    const int stepRow = mode.height * 2 / 5;
    ChannelOptions c;
    c.snrDb = 20.0;
    c.stepDb = -20.0;
    c.stepSeconds = rowSeconds(mode, stepRow);
    const ConditionResult dropped = decodeThrough(vis, c);
    ChannelOptions weak;
    weak.snrDb = 0.0;
    const ConditionResult steady = decodeThrough(vis, weak);
    ASSERT_EQ(dropped.status.state, kFinished);
    EXPECT_EQ(dropped.status.numLinesReceived, static_cast<uint32_t>(mode.height));
    EXPECT_NEAR(dropped.status.autoSkewValue, 1.0, 20e-6);
    const int from = stepRow + 8;
    const double after = rowsPsnr(sent, dropped.picture, mode.width, from, mode.height);
    const double reference = rowsPsnr(sent, steady.picture, mode.width, from, mode.height);
    std::printf("%-10s 20 dB dropping to 0 dB: PSNR %.1f dB after the drop, %.1f dB at 0 dB throughout\n",
                std::string(mode.name).c_str(), after, reference);
    // Measured as for the header's 20 dB they came out as noise (7 to 12 dB).
    // The noise filter keeps detail by the picture's noise level, not the
    // row's, so rows after a drop let some of their noise through as detail
    // (PD120 about 15 dB): a picture all the same, well clear of the noise.
    EXPECT_GT(after, 14.0) << mode.name;
}

// Martin M1, Scottie S1, Robot 36, PD120.
INSTANTIATE_TEST_SUITE_P(FourModes, ReceiverFades, ::testing::Values(44, 60, 8, 95),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

} // namespace
} // namespace sstv::test
