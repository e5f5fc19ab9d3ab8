// Noise abort: a picture whose first part is too noisy is abandoned in
// state 6, as the limits say; otherwise it is kept.
#include "robust_support.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

struct AbortRow {
    double noiseToAbort;
    double percentToCheck;
    int64_t noiseThreshold;
    uint32_t state;
};

TEST(RobustAbort, PictureTurningToNoiseAfterOneFifth) {
    // Robot 36 whose signal gives way to pure noise (as strong as the signal
    // was) after 20 % of its lines.
    GeneratorOptions o = receiverOptions();
    o.signalUntil = 0.2;
    const AbortRow rows[] = {
        {0.5, 50.0, 64, SSTV_DECODE_NOISE_ABORT},  // half clean, half noise: figure about 0.6
        {0.9, 50.0, 64, SSTV_DECODE_FINISHED},     // the same, a limit it does not reach
        {0.5, 10.0, 64, SSTV_DECODE_FINISHED},     // only the clean start is checked
        {1.0, 0.0, 64, SSTV_DECODE_FINISHED},      // the program's defaults: never abort
        {0.5, 100.0, 64, SSTV_DECODE_NOISE_ABORT}, // the whole picture checked, at its end
    };
    for (const AbortRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << row.noiseToAbort << " " << row.percentToCheck << " " << row.noiseThreshold);
        const ConditionResult r = decodeUnder(8, o, [&](DecoderStateMachine& d) {
            d.setNoiseRejection(row.noiseToAbort, row.percentToCheck, row.noiseThreshold);
        });
        std::printf("abort %.1f over %.0f %% (threshold %lld): state %u, figure %.3f\n", row.noiseToAbort,
                    row.percentToCheck, static_cast<long long>(row.noiseThreshold), r.status.state,
                    r.status.figureOfMerit);
        EXPECT_EQ(r.status.state, row.state);
        if (row.state == SSTV_DECODE_NOISE_ABORT) {
            EXPECT_GT(r.status.figureOfMerit, row.noiseToAbort);
        }
    }
}

TEST(RobustAbort, NoiseThresholdSetsTheFiguresScale) {
    // At 0 dB the figure is one half with the default 64; a threshold of 128
    // puts the middle of the scale at +3 dB, so the same signal counts as
    // noisier, and 32 at -3 dB.
    GeneratorOptions o = receiverOptions();
    o.snrDb = 0.0;
    double figure[3];
    const int64_t thresholds[3] = {32, 64, 128};
    for (int i = 0; i < 3; ++i) {
        const ConditionResult r =
            decodeUnder(8, o, [&](DecoderStateMachine& d) { d.setNoiseRejection(1.0, 0.0, thresholds[i]); });
        figure[i] = r.status.figureOfMerit;
    }
    EXPECT_NEAR(figure[1], 0.5, 0.08);
    EXPECT_LT(figure[0], figure[1] - 0.1);
    EXPECT_GT(figure[2], figure[1] + 0.1);
}

TEST(RobustAbort, StateSixHoldsUntilIdleThenListensAgain) {
    GeneratorOptions o = receiverOptions();
    o.signalUntil = 0.2;
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))];
    const std::vector<int16_t> audio =
        generateIndependently(8, makeTestChart(mode.width, mode.height).pixels, o);
    DecoderStateMachine dec;
    Picture out;
    dec.newStream(o.rate, out.view());
    dec.setNoiseRejection(0.5, 50.0, 64);
    dec.process(audio.data(), audio.size(), out.view());
    ASSERT_EQ(dec.status().state, SSTV_DECODE_NOISE_ABORT);
    // A header now starts nothing.
    dec.process(audio.data(), audio.size() / 3, out.view());
    EXPECT_EQ(dec.status().state, SSTV_DECODE_NOISE_ABORT);
    EXPECT_EQ(dec.status().startNewImage, 1u);
    dec.setState(SSTV_DECODE_IDLE);
    EXPECT_EQ(dec.status().state, SSTV_DECODE_IDLE);
    dec.process(audio.data(), audio.size() / 3, out.view());
    EXPECT_EQ(dec.status().startNewImage, 2u);
}

TEST(RobustAbort, HostileLimitsNeverAbortAClearPicture) {
    for (double limit : {std::nan(""), 1e300}) {
        const ConditionResult r = decodeUnder(8, receiverOptions(), [&](DecoderStateMachine& d) {
            d.setNoiseRejection(limit, std::nan(""), -3);
        });
        EXPECT_EQ(r.status.state, SSTV_DECODE_FINISHED) << limit;
    }
}

} // namespace
} // namespace sstv::test
