// Where the lines start: on a clean signal exactly where they were sent, and
// a sound card's clock error learnt from the sync pulses at 0 dB, where most
// single pulses are too weak to be found on their own.
#include "robust_support.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

constexpr int kModes[] = {44, 60, 8, 95}; // Martin M1, Scottie S1, Robot 36, PD120

// The largest horizontal shift of any band of 16 rows against what was sent.
double worstBandShift(const ModeSpec& mode, const Picture& sent, const Picture& got) {
    const Picture carried = modeView(mode, sent);
    double worst = 0.0;
    for (int y = 0; y + 16 <= mode.height; y += 16)
        worst = std::max(worst, std::fabs(bandShift(carried, got, mode.width, y, y + 16)));
    return worst;
}

TEST(RobustRegistration, CleanLinesStartExactlyInPlace) {
    // A sync pulse placed late by a tenth of a millisecond (an edge read
    // from a flank's frequency that the next scan's first pixels pull) moves
    // a Scottie S1 picture by a fifth of a pixel and costs 8 dB of PSNR.
    for (int vis : kModes) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        SCOPED_TRACE(mode.name);
        const Picture sent{greyBars(mode.width, mode.height)};
        const ConditionResult r = decodeThrough(vis, ChannelOptions{}, {}, sent);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        EXPECT_LT(worstBandShift(mode, sent, r.picture), 0.1);
    }
}

TEST(RobustRegistration, LinesStartWithinAPixelAtMinusThreeDb) {
    // Noise band-limited as an SSB receiver delivers it, 3 dB stronger than
    // the signal: most single sync pulses are lost in it. In these noises a
    // line through the pulses found one by one was a wrong one for Robot 36
    // (its lines 3 to 8 pixels off at one end of the picture).
    for (int vis : kModes) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const Picture sent{greyBars(mode.width, mode.height)};
        for (uint32_t seed : {99u, 121u, 122u}) {
            SCOPED_TRACE(testing::Message() << mode.name << " noise " << seed);
            ChannelOptions c;
            c.snrDb = -3.0;
            c.seed = seed;
            const ConditionResult r = decodeThrough(vis, c, {}, sent);
            ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
            const double worst = worstBandShift(mode, sent, r.picture);
            std::printf("%-10s at -3 dB, noise %3u: worst band %.2f px\n", std::string(mode.name).c_str(),
                        seed, worst);
            EXPECT_LT(worst, 1.0);
        }
    }
}

TEST(RobustRegistration, LinesStartInPlaceThroughATiltedReceiver) {
    // A receiver whose response rises by 24 dB from 1,100 to 2,300 Hz, at
    // 10 dB: its noise at the high tones swamps the weak sync pulses unless
    // the tilt is undone (lines then stray by 1 to 3 pixels).
    for (int vis : {44, 8, 95}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        SCOPED_TRACE(mode.name);
        const Picture sent{greyBars(mode.width, mode.height)};
        ChannelOptions c;
        c.snrDb = 10.0;
        c.tiltDb = 24.0;
        const ConditionResult r = decodeThrough(vis, c, {}, sent);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        const double worst = worstBandShift(mode, sent, r.picture);
        std::printf("%-10s tilted 24 dB at 10 dB: worst band %.2f px\n", std::string(mode.name).c_str(),
                    worst);
        EXPECT_LT(worst, 1.0);
    }
}

TEST(RobustRegistration, ClockErrorLearntAtZeroDbAndThePictureStraight) {
    // Before the clock was learnt here, such a picture slanted by a pixel a
    // line.
    for (int vis : kModes) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const Picture sent{greyBars(mode.width, mode.height)};
        for (double ppm : {-1000.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << mode.name << " " << ppm << " ppm");
            ChannelOptions c;
            c.snrDb = 0.0;
            c.receiverPpm = ppm;
            const ConditionResult r = decodeThrough(vis, c, {}, sent);
            ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
            const double worst = worstBandShift(mode, sent, r.picture);
            std::printf("%-10s %+6.0f ppm at 0 dB: skew %+.1f ppm, worst band %.2f px\n",
                        std::string(mode.name).c_str(), ppm, (r.status.autoSkewValue - 1.0) * 1e6, worst);
            EXPECT_NEAR(r.status.autoSkewValue, 1.0 + ppm * 1e-6, 20e-6);
            EXPECT_LT(worst, 1.0);
        }
    }
}

} // namespace
} // namespace sstv::test
