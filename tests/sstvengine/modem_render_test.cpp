// The modulator's output: lengths, the header's place, phase continuity and
// the capacity limit.
#include "modem/Modulator.h"
#include "modem_test_support.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

TEST(Render, LengthOfEveryModeMatchesItsNominalDurationWithoutDrift) {
    Picture chart = makeTestChart(800, 616);
    for (const ModeSpec& mode : modeTable()) {
        SCOPED_TRACE(std::string(mode.name));
        const double nominalMs = mode.leadSyncMs + mode.units * mode.unitMs;
        const std::vector<int16_t> audio = renderWithModulator(mode, chart, 2.0);
        const int64_t picture =
            static_cast<int64_t>(audio.size()) - kLeadInSamples - kVisSamples - 2 * kTxRate;
        // Half a sample is allowed for the whole picture, so rounding must not add up from line to
        // line. Martin M1's line of 446.446 ms is 19,688.27 samples at 44,100 Hz; dropping the
        // fraction each time would lose about 69 samples over 256 lines.
        EXPECT_NEAR(static_cast<double>(picture), nominalMs * kTxRate / 1000.0, 0.5);
        EXPECT_EQ(static_cast<int64_t>(audio.size()), Modulator::totalSamples(mode, 2.0));
    }
}

TEST(Render, NominalDurationsAreThoseOfTheTimingTable) {
    struct Row {
        int vis;
        double seconds;
    };
    // Lines x line time (+ Scottie's extra sync).
    const Row rows[] = {{44, 256 * 0.446446}, {60, 0.009 + 256 * 0.42822}, {52, 0.009 + 128 * 0.42822},
                        {8, 240 * 0.150},     {2, 120 * 0.066897},         {55, 256 * 0.7110437},
                        {94, 308 * 0.93728},  {113, 496 * 0.409375},       {115, 496 * 0.81875}};
    // The factors are not always units: PD290's row counts 308 line pairs, while Robot 36's counts
    // 240 single lines of 150 ms, which is 36 s, the same as 120 units of 300 ms.
    for (const Row& r : rows) {
        const ModeSpec& m = modeTable()[static_cast<size_t>(modeIndexForVis(r.vis))];
        EXPECT_NEAR(m.pictureMs() / 1000.0, r.seconds, 1e-9) << m.name;
    }
}

TEST(Render, LeadInIsSilentAndHeaderStartsAtHalfASecond) {
    const ModeSpec& m = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    Picture chart = makeTestChart(m.width, m.height);
    const std::vector<int16_t> audio = renderWithModulator(m, chart);
    for (int64_t i = 0; i < kLeadInSamples; ++i)
        ASSERT_EQ(audio[static_cast<size_t>(i)], 0) << i;
    int peak = 0;
    // A hundred samples are about 2.3 ms, over four cycles of the 1,900 Hz leader, so a crest near
    // full amplitude must fall among them.
    for (int64_t i = kLeadInSamples; i < kLeadInSamples + 100; ++i)
        peak = std::max(peak, std::abs(int(audio[static_cast<size_t>(i)])));
    EXPECT_GT(peak, 20000);
}

TEST(Render, PhaseIsContinuousAcrossEveryToneChange) {
    // No step between samples may exceed what the highest tone (2,300 Hz)
    // can produce; a phase jump at a segment boundary would.
    const double maxStep = Modulator::kAmplitude * 2.0 * M_PI * 2300.0 / kTxRate + 2.0;
    for (int vis : {44, 8, 97}) {
        const ModeSpec& m = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        Picture chart = makeTestChart(m.width, m.height);
        const std::vector<int16_t> audio = renderWithModulator(m, chart);
        // Starting at the second tone sample leaves out the step from silence into the leader, and
        // with no pause rendered there is no step back to silence at the end.
        for (size_t i = kLeadInSamples + 1; i < audio.size(); ++i)
            ASSERT_LE(std::abs(audio[i] - audio[i - 1]), maxStep) << m.name << " sample " << i;
    }
}

TEST(Render, NeverWritesPastTheCapacity) {
    const ModeSpec& m = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    Picture chart = makeTestChart(m.width, m.height);
    const int64_t full = Modulator::totalSamples(m, 1.0);
    // The capacities cut the render at chosen places: 22,050 samples end the lead-in and 62,181
    // end the header (0.910 s x 44,100 = 40,131 more). The last three lie around the full length.
    for (int64_t capacity :
         {int64_t{0}, int64_t{1}, int64_t{22050}, int64_t{62181}, full - 1, full, full + 10}) {
        // The buffer holds 64 samples more than render() is told of, filled with a marker, so a
        // short overrun shows as a changed value.
        std::vector<int16_t> buf(static_cast<size_t>(std::max<int64_t>(capacity, 0) + 64), int16_t{0x5A5A});
        const int64_t n = Modulator::render(m, chart.view(), 1.0, buf.data(), capacity);
        EXPECT_EQ(n, std::min(capacity, full));
        for (size_t i = static_cast<size_t>(std::max<int64_t>(capacity, 0)); i < buf.size(); ++i)
            ASSERT_EQ(buf[i], 0x5A5A) << "capacity " << capacity;
    }
}

TEST(Render, PictureEndsAtItsRoundedSampleCountAndThePauseIsSilent) {
    // A picture whose exact end falls just after a sample rounds down: its
    // last tone must not spill one sample into the pause or past the end.
    Picture chart = makeTestChart(800, 616);
    for (const ModeSpec& mode : modeTable()) {
        for (const double pause : {0.0, 0.5}) {
            SCOPED_TRACE(std::string(mode.name) + " pause " + std::to_string(pause));
            const int64_t total = Modulator::totalSamples(mode, pause);
            std::vector<int16_t> buf(static_cast<size_t>(total + 64), int16_t{0x5A5A});
            // The capacity is 64 samples more than needed, so render() must stop at the total by
            // itself and the limit cannot hide a spill.
            ASSERT_EQ(Modulator::render(mode, chart.view(), pause, buf.data(), total + 64), total);
            const auto pictureEnd = static_cast<size_t>(Modulator::pictureEndSample(mode));
            // With no pause this range is empty and passes at once; the marker check at `total` is
            // then what catches a spilled sample.
            EXPECT_TRUE(std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(pictureEnd),
                                    buf.begin() + static_cast<std::ptrdiff_t>(total),
                                    [](int16_t v) { return v == 0; }));
            EXPECT_EQ(buf[static_cast<size_t>(total)], 0x5A5A);
        }
    }
}

TEST(Render, PauseIsSanitised) {
    const ModeSpec& m = modeTable()[0];
    EXPECT_EQ(Modulator::totalSamples(m, std::nan("")), Modulator::pictureEndSample(m));
    EXPECT_EQ(Modulator::totalSamples(m, -5.0), Modulator::pictureEndSample(m));
    // The pause is capped at 60 s, or 2,646,000 samples. Without a cap, a sample count made from
    // 1e300 would not fit in int64_t.
    EXPECT_EQ(Modulator::totalSamples(m, 1e300), Modulator::pictureEndSample(m) + 60 * kTxRate);
}

} // namespace
} // namespace sstv::test
