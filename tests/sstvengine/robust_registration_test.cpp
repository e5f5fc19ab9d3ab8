// Where the lines start in weak signals: a sound card's clock error learnt
// from the sync pulses at 0 dB, where most single pulses are too weak to
// be found on their own.
#include "robust_support.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

TEST(RobustRegistration, ClockErrorLearntAtZeroDb) {
    for (int vis : {44, 60, 8, 95}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const Picture sent = modeView(mode, makeTestChart(mode.width, mode.height));
        for (double ppm : {-1000.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << mode.name << " " << ppm << " ppm");
            ChannelOptions c;
            c.snrDb = 0.0;
            c.receiverPpm = ppm;
            const ConditionResult r = decodeThrough(vis, c);
            const double slant = slantPixels(sent, r.picture, mode.width, mode.height);
            std::printf("%-10s %+6.0f ppm at 0 dB: skew %+.1f ppm, slant %+.2f px, PSNR %.2f dB\n",
                        std::string(mode.name).c_str(), ppm, (r.status.autoSkewValue - 1.0) * 1e6, slant,
                        r.psnr);
            ASSERT_EQ(r.status.state, kFinished);
            EXPECT_NEAR(r.status.autoSkewValue, 1.0 + ppm * 1e-6, 20e-6);
            // A picture slanting by a pixel a line, as before the clock was
            // learnt here, comes out near 8 dB.
            EXPECT_GT(r.psnr, 20.0);
        }
    }
}

} // namespace
} // namespace sstv::test
