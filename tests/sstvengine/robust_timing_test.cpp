// Timing under real conditions: a sound card's clock error learnt from the
// sync pulses, pulses that are missing or buried, and a mistuned receiver.
#include "robust_support.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

// The yardstick for one mode: the PSNR under the measuring options alone, so that a test can bound
// the loss an impairment causes.
double cleanPsnr(int vis) {
    return decodeUnder(vis, receiverOptions()).psnr;
}

TEST(RobustTiming, ClockErrorIsLearntAndThePictureStaysStraight) {
    for (int vis : {44, 8}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const Picture sent = modeView(mode, makeTestChart(mode.width, mode.height));
        const double clean = cleanPsnr(vis);
        for (double ppm : {-1000.0, -200.0, 200.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << mode.name << " " << ppm << " ppm");
            GeneratorOptions o = receiverOptions();
            o.clockPpm = ppm;
            const ConditionResult r = decodeUnder(vis, o);
            std::printf("%-10s %+6.0f ppm: skew %.6f, PSNR %.2f dB (clean %.2f)\n",
                        std::string(mode.name).c_str(), ppm, r.status.autoSkewValue, r.psnr, clean);
            ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
            // The learnt value is a ratio around 1: -200 ppm must give 0.9998. The tolerance of 20
            // ppm is a tenth of the smallest error tried, so a decoder that learnt nothing would
            // fail every case.
            EXPECT_NEAR(r.status.autoSkewValue, 1.0 + ppm * 1e-6, 20e-6);
            EXPECT_GE(r.psnr, clean - 1.0);
            EXPECT_LT(std::fabs(slantPixels(sent, r.picture, mode.width, mode.height)), 0.5);
        }
    }
}

// The counterpart of the test above: with the correction off, the same clock error must give a
// lean that slantPixels can see, or the small lean required there would prove nothing.
TEST(RobustTiming, WithoutAutomaticSkewAClockErrorSlantsThePicture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(44))];
    GeneratorOptions o = receiverOptions();
    o.clockPpm = 1000.0;
    // decodeHeard switches automatic skew on before it runs the setup, so this setting is the one
    // in force.
    const ConditionResult r = decodeUnder(44, o, [](DecoderStateMachine& d) { d.setAutoSkew(false); });
    EXPECT_DOUBLE_EQ(r.status.autoSkewValue, 1.0);
    EXPECT_GT(std::fabs(slantPixels(modeView(mode, makeTestChart(mode.width, mode.height)), r.picture,
                                    mode.width, mode.height)),
              1.0);
}

TEST(RobustTiming, LinesOnScreenAreStraightenedWhileThePictureArrives) {
    // Half of a Martin M1 picture from a clock 1,000 ppm fast: the rows
    // already drawn follow the clock learnt since, not the one at their time.
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(44))];
    const Picture chart = makeTestChart(mode.width, mode.height);
    GeneratorOptions o = receiverOptions();
    o.clockPpm = 1000.0;
    const std::vector<int16_t> audio = generateIndependently(44, chart.pixels, o);
    Picture out;
    DecoderStateMachine dec;
    dec.newStream(o.rate, out.view());
    dec.setAutoSkew(true);
    // 1 s of silence, 0.91 s of header, then 55 % of the picture: of 256 rows about 140, a margin
    // over the half that is asserted below.
    const size_t half =
        static_cast<size_t>((o.silenceBefore + 0.91 + 0.55 * mode.pictureMs() / 1000.0) * o.rate);
    // endOfInput is not called, because the picture has to be still arriving when it is measured.
    dec.process(audio.data(), half, out.view());
    ASSERT_EQ(dec.status().state, SSTV_DECODE_RECEIVING);
    const int rows = static_cast<int>(dec.status().numLinesReceived);
    ASSERT_GT(rows, mode.height / 2);
    // Only the rows received count, so the quarters compared are those of the part drawn so far.
    EXPECT_LT(std::fabs(slantPixels(chart, out, mode.width, rows)), 0.5);
    EXPECT_GT(psnr(chart, out, mode.width, rows), 45.0);
}

TEST(RobustTiming, MissingAndBuriedSyncPulsesShiftNothing) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(44))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    GeneratorOptions o = receiverOptions();
    o.snrDb = 10.0;
    // The reference has the same 10 dB setting, so the 1 dB allowed below is for the missing
    // pulses alone.
    const ConditionResult whole = decodeUnder(44, o);
    // Twenty lines in a row and every seventh line lose their sync pulse.
    for (int line = 100; line < 120; ++line)
        o.linesWithoutSync.push_back(line);
    for (int line = 3; line < mode.units; line += 7)
        o.linesWithoutSync.push_back(line);
    const ConditionResult holed = decodeUnder(44, o);
    std::printf("PSNR %.2f dB with every pulse, %.2f dB without %zu of them\n", whole.psnr, holed.psnr,
                o.linesWithoutSync.size());
    ASSERT_EQ(holed.status.state, SSTV_DECODE_FINISHED);
    EXPECT_GE(holed.psnr, whole.psnr - 1.0);
    EXPECT_LT(std::fabs(slantPixels(sent, holed.picture, mode.width, mode.height)), 0.5);
    // No clock error is set, so the ratio must stay at 1: gaps must not pass for drift.
    EXPECT_NEAR(holed.status.autoSkewValue, 1.0, 20e-6);
}

TEST(RobustTiming, TuningOffsetIsMeasuredAndApplied) {
    for (int vis : {44, 8}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const double clean = cleanPsnr(vis);
        for (double hz : {-100.0, -50.0, 50.0, 100.0}) {
            SCOPED_TRACE(testing::Message() << mode.name << " " << hz << " Hz");
            GeneratorOptions o = receiverOptions();
            o.tuningHz = hz;
            const ConditionResult r = decodeUnder(vis, o);
            std::printf("%-10s %+5.0f Hz: measured %+.1f Hz, PSNR %.2f dB (clean %.2f)\n",
                        std::string(mode.name).c_str(), hz, r.status.usedFreqOffset, r.psnr, clean);
            ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
            // The sign counts too: a tuningHz of -50 has to be reported between -55 and -45.
            EXPECT_NEAR(r.status.usedFreqOffset, hz, 5.0);
            EXPECT_GE(r.psnr, clean - 1.0);
        }
    }
}

// Half as far again as the widest offset above. The PSNR has a fixed floor here, since cleanPsnr
// does not set the 10 dB used in this test.
TEST(RobustTiming, TuningOffsetOf150HzInNoise) {
    for (double hz : {-150.0, 150.0}) {
        GeneratorOptions o = receiverOptions();
        o.tuningHz = hz;
        o.snrDb = 10.0;
        const ConditionResult r = decodeUnder(8, o);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED) << hz;
        EXPECT_NEAR(r.status.usedFreqOffset, hz, 5.0);
        EXPECT_GT(r.psnr, 24.0) << hz;
    }
}

TEST(RobustTiming, NoisySkewedSignalGivesTheSamePictureHoweverItIsCut) {
    // Every decision (band filter, clock line, redraws) is taken per sample.
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))];
    GeneratorOptions o = receiverOptions();
    o.snrDb = 5.0;
    o.clockPpm = 500.0;
    const std::vector<int16_t> audio =
        generateIndependently(8, makeTestChart(mode.width, mode.height).pixels, o);
    // Each call has its own decoder and picture, so the block size is the only difference between
    // runs. The state is checked with EXPECT because a GoogleTest ASSERT cannot stand in a lambda
    // that returns a value.
    auto decode = [&](size_t block) {
        Picture out;
        DecoderStateMachine dec;
        dec.newStream(o.rate, out.view());
        dec.setAutoSkew(true);
        for (size_t i = 0; i < audio.size(); i += block)
            dec.process(audio.data() + i, std::min(block, audio.size() - i), out.view());
        dec.endOfInput(out.view());
        EXPECT_EQ(dec.status().state, SSTV_DECODE_FINISHED);
        return out;
    };
    const Picture big = decode(4096);
    // Single samples put a block boundary everywhere, and 100 does not divide 4096, so most
    // boundaries fall elsewhere than in the first run. The match must be exact over the whole
    // bitmap.
    EXPECT_EQ(decode(1).pixels, big.pixels);
    EXPECT_EQ(decode(100).pixels, big.pixels);
}

TEST(RobustTiming, FadingSignal) {
    // The signal dips to a fifth of its strength every three seconds or so.
    GeneratorOptions o = receiverOptions();
    o.snrDb = 10.0;
    // The depth leaves 1 - 0.8 = 0.2 of the strength, and 0.3 Hz is one dip in 3.3 s, so a Martin
    // M1 picture of nearly two minutes goes through some 34 of them.
    o.fadeDepth = 0.8;
    o.fadeHz = 0.3;
    const ConditionResult r = decodeUnder(44, o);
    std::printf("fading 80 %% at 10 dB: PSNR %.2f dB, noise figure %.3f\n", r.psnr, r.status.figureOfMerit);
    ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    EXPECT_GT(r.psnr, 28.5);
}

} // namespace
} // namespace sstv::test
