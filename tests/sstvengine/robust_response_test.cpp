// A receiver whose audio response is tilted: the header measures the tilt,
// and the band filter undoes it, so the picture comes out as through a flat
// receiver at the same signal-to-noise ratio. Without that, the noise the
// tilt lifts at the high tones swamps the weak sync and black.
#include "modem/NoiseShape.h"
#include "modem/ResponseTilt.h"
#include "robust_support.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace sstv::test {
namespace {

// What the header of a Martin M1 transmission measures through `channel`;
// nothing when no header is found. `leaderBreak`: whether the sender puts the
// 10 ms break between its two leaders.
std::optional<ResponseTilt> measured(const ChannelOptions& channel, bool leaderBreak = true) {
    constexpr int kVis = 44;
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(kVis))];
    GeneratorOptions o = receiverOptions();
    o.noiseLevel = 0.0;
    o.leaderBreak = leaderBreak;
    std::vector<int16_t> sent = generateIndependently(kVis, makeTestChart(mode.width, mode.height).pixels, o);
    // The silence, the header (0.91 s) and a little of the picture.
    sent.resize(static_cast<size_t>(2.4 * o.rate));
    const std::vector<int16_t> heard = receive(sent, o.rate, channel);
    return atFirstHeader(heard, channel.rate, measureResponseTilt);
}

TEST(ResponseTilt, TheHeaderMeasuresTheReceiversTilt) {
    struct Case {
        int rate;
        double snrDb, tiltDb;
    };
    // Flat receivers, clean and in deep noise, measure within the tilt that
    // is left alone.
    const Case cases[] = {
        {44100, NAN, 0.0},   {44100, 0.0, 0.0},    {11025, -3.0, 0.0},
        {22050, 10.0, 14.0}, {44100, 10.0, 24.0},  {48000, 5.0, 14.0},
        {44100, NAN, 24.0},  {48000, 10.0, -14.0}, {8000, 10.0, -20.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.tiltDb << " dB tilt, SNR " << k.snrDb << " dB, " << k.rate << " Hz");
        ChannelOptions c;
        c.rate = k.rate;
        c.snrDb = k.snrDb;
        c.tiltDb = k.tiltDb;
        const std::optional<ResponseTilt> m = measured(c);
        ASSERT_TRUE(m.has_value()) << "no header";
        const double snrDb = 10.0 * std::log10(m->leaderSnr);
        std::printf("%+.0f dB tilt, SNR %.0f dB, %d Hz: measured %+.2f dB, leader at %.1f dB\n", k.tiltDb,
                    k.snrDb, k.rate, m->db, snrDb);
        if (k.tiltDb == 0.0) {
            EXPECT_LT(std::fabs(m->db), kLeastTiltDb);
        } else {
            EXPECT_NEAR(m->db, k.tiltDb, 2.0);
        }
        // The ratio the picture would have through a flat receiver: the
        // channel's, from its 2,400 Hz to 3 kHz.
        if (!std::isnan(k.snrDb)) {
            EXPECT_NEAR(snrDb, k.snrDb - 10.0 * std::log10(3000.0 / 2400.0), 1.5);
        }
    }
}

TEST(ResponseTilt, AFadeAcrossTheHeaderIsNoTilt) {
    // The level falls by some 15 dB across the header: its low tones (after the
    // leader) come out weaker, as a tilt would make them.
    ChannelOptions c;
    c.snrDb = 20.0;
    c.fadeDepthDb = 20.0;
    c.fadeHz = 0.5;
    c.fadeDipSeconds = 2.0;
    const std::optional<ResponseTilt> m = measured(c);
    ASSERT_TRUE(m.has_value()) << "no header";
    EXPECT_EQ(m->db, 0.0);
}

TEST(ResponseTilt, ALevelStepBeforeTheStartBitIsNoTilt) {
    // The level steps by 20 dB about the start bit (the leader starts 1 s
    // in, the start bit 0.61 s later): the bits come out 20 dB weaker (or
    // stronger) than the leader, as a tilt would make them, but the break
    // between the leaders holds 1,200 Hz at the leader's own level.
    struct Case {
        double stepDb, seconds;
    };
    const Case cases[] = {
        {-20.0, 1.55}, {-20.0, 1.58}, {-20.0, 1.60}, {-20.0, 1.61}, {-20.0, 1.62}, {-20.0, 1.65},
        {20.0, 1.55},  {20.0, 1.58},  {20.0, 1.60},  {20.0, 1.61},  {20.0, 1.62},  {20.0, 1.65},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.stepDb << " dB step at " << k.seconds << " s");
        ChannelOptions c;
        c.snrDb = 25.0;
        c.stepDb = k.stepDb;
        c.stepSeconds = k.seconds;
        const std::optional<ResponseTilt> m = measured(c);
        ASSERT_TRUE(m.has_value()) << "no header";
        std::printf("%+.0f dB step at %.2f s: measured %+.2f dB\n", k.stepDb, k.seconds, m->db);
        EXPECT_LT(std::fabs(m->db), kLeastTiltDb);
    }
}

TEST(ResponseTilt, ASenderWithoutTheBreakBetweenItsLeadersStillHasTheTiltMeasured) {
    // The break is what tells a level step from a tilt; a sender that leaves
    // it out sends the leader on through its time, which must not count as a
    // break that disagrees with the tilt.
    for (const double tiltDb : {24.0, -14.0}) {
        SCOPED_TRACE(testing::Message() << tiltDb << " dB tilt");
        ChannelOptions c;
        c.snrDb = 10.0;
        c.tiltDb = tiltDb;
        const std::optional<ResponseTilt> m = measured(c, false);
        ASSERT_TRUE(m.has_value()) << "no header";
        EXPECT_NEAR(m->db, tiltDb, 2.0);
    }
}

TEST(ResponseTilt, TheBandFilterUndoesTheTiltAndKeepsTheFlatNoiseFigures) {
    FmDemodulator flat, tilted;
    flat.configure(44100);
    tilted.configure(44100);
    flat.setBand(1000.0, 2500.0);
    for (const double tiltDb : {24.0, -14.0}) {
        SCOPED_TRACE(tiltDb);
        tilted.setBand(1000.0, 2500.0, tiltDb, 1950.0);
        EXPECT_EQ(tilted.tiltDb(), tiltDb);
        // The inverse tilt across the tones, 0 dB at the pivot.
        for (double hz = 1100.0; hz <= 2300.0; hz += 100.0)
            EXPECT_NEAR(20.0 * std::log10(tilted.gainAt(hz) / flat.gainAt(hz)),
                        -tiltDb * (hz - 1950.0) / 1200.0, 0.3)
                << hz;
        // The noise it hears is the tilted receiver's, flat again.
        EXPECT_EQ(tilted.noiseBandwidth(), flat.noiseBandwidth());
        for (int lag = 0; lag <= FmDemodulator::kMaxLag; ++lag)
            EXPECT_EQ(tilted.noiseCorrelation(lag), flat.noiseCorrelation(lag)) << lag;
        // The mirror images below 0 Hz stay stopped.
        EXPECT_LT(tilted.gainAt(-1100.0), 0.01);
    }
    // Held to a sane range; and no tilt is the flat filter itself.
    tilted.setBand(1000.0, 2500.0, 60.0);
    EXPECT_EQ(tilted.tiltDb(), FmDemodulator::kMaxTiltDb);
    tilted.setBand(1000.0, 2500.0);
    for (double hz = 800.0; hz <= 2700.0; hz += 100.0)
        EXPECT_EQ(tilted.gainAt(hz), flat.gainAt(hz)) << hz;
}

// A response deeper than the band may undo: the tones where the receiver
// lets through 45 dB less than at the leader are raised by the bound of
// 30 dB, no more (their noise would take the picture over), and those the
// bound does not reach are undone in full.
TEST(ResponseTilt, TheBandFilterUndoesAResponseUpToItsBound) {
    // 0 dB within 100 Hz of the leader, falling by 7.5 dB every 100 Hz on
    // either side to 45 dB down at 1,200 and 2,600 Hz, and flat beyond.
    auto responseDb = [](double hz) {
        return -std::min(45.0, 7.5 * std::max(0.0, std::fabs(hz - 1900.0) - 100.0) / 100.0);
    };
    std::vector<double> density;
    for (double hz = 500.0; hz <= 3500.0; hz += 20.0)
        density.push_back(std::pow(10.0, responseDb(hz) / 10.0));
    FmDemodulator flat, undoing;
    flat.configure(44100);
    undoing.configure(44100);
    flat.setBand(1000.0, 2500.0);
    undoing.setResponse(NoiseShape::fromBins(500.0, 20.0, density, 0));
    undoing.setBand(1000.0, 2500.0, 0.0, 1900.0);
    auto gainDb = [&](double hz) { return 20.0 * std::log10(undoing.gainAt(hz) / flat.gainAt(hz)); };
    // Within the bound: the inverse of the response, 0 dB at the leader.
    for (const double hz : {1550.0, 1650.0, 1900.0, 2150.0, 2250.0})
        EXPECT_NEAR(gainDb(hz), -responseDb(hz), 1.0) << hz;
    // Beyond it: held there.
    for (const double hz : {1100.0, 1200.0, 1300.0})
        EXPECT_NEAR(gainDb(hz), FmDemodulator::kMaxTiltDb, 1.0) << hz;
    for (double hz = 1000.0; hz <= 2500.0; hz += 10.0)
        EXPECT_LT(gainDb(hz), FmDemodulator::kMaxTiltDb + 1.0) << hz;
}

// The picture through a receiver tilted either way comes out as through a
// flat one at the same ratio (Martin M1 36.7 dB, Robot 36 28.1 dB at
// 10 dB); without the equaliser the 24 dB tilt gives about 20 dB.
TEST(RobustResponse, TiltedReceiverDecodesAsAFlatOne) {
    struct Case {
        int vis;
        double tiltDb, minPsnr;
    };
    const Case cases[] = {{44, 24.0, 33.0}, {8, 24.0, 25.5}, {60, -20.0, 33.0}};
    for (const Case& k : cases) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(k.vis))];
        SCOPED_TRACE(testing::Message() << mode.name << ", " << k.tiltDb << " dB tilt");
        ChannelOptions c;
        c.snrDb = 10.0;
        c.tiltDb = k.tiltDb;
        const ConditionResult r = decodeThrough(k.vis, c);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        std::printf("%-10s %+.0f dB tilt at 10 dB: PSNR %.2f dB\n", std::string(mode.name).c_str(), k.tiltDb,
                    r.psnr);
        EXPECT_GT(r.psnr, k.minPsnr);
    }
}

// A receiver whose audio falls (or rises) steeply from the leader's
// 1,900 Hz to the sync's 1,200 Hz, as many sound-card captures do: the sync
// pulses and the header's bits arrive 15 to 30 dB under the leader (or as
// far over it, the noise below them as much louder), and the level may step
// inside the picture as well. Every line must be received and start in
// place: before, the header of a falling response was never taken.
struct ResponseCase {
    const char* name;
    double lowFallDb, stepDb;
};

const ResponseCase kResponseCases[] = {
    {"fall 15 dB", 15.0, 0.0},
    {"fall 30 dB", 30.0, 0.0},
    {"rise 15 dB", -15.0, 0.0},
    {"rise 30 dB", -30.0, 0.0},
    // 10 dB weaker (or stronger) from the picture's middle on.
    {"fall 24 dB, step -10 dB", 24.0, -10.0},
    {"rise 24 dB, step +10 dB", -24.0, 10.0},
};

// One test per mode, so the pictures decode side by side.
class FallingResponse : public ::testing::TestWithParam<int> {};

TEST_P(FallingResponse, EveryLineIsReceivedInPlace) {
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent{greyBars(mode.width, mode.height)};
    const Picture carried = modeView(mode, sent);
    for (const ResponseCase& k : kResponseCases) {
        SCOPED_TRACE(testing::Message() << mode.name << ", " << k.name);
        ChannelOptions c;
        c.snrDb = 15.0;
        c.lowFallDb = k.lowFallDb;
        c.stepDb = k.stepDb;
        // A rising response makes the low tones up to 40 dB louder than the
        // leader: the sound card's level leaves them room.
        if (k.lowFallDb < 0.0)
            c.level = 0.005;
        // The header ends 1.91 s in.
        c.stepSeconds = 1.91 + 0.5 * mode.pictureMs() / 1000.0;
        const ConditionResult r = decodeThrough(vis, c, {}, sent);
        ASSERT_EQ(r.status.state, SSTV_DECODE_FINISHED);
        EXPECT_EQ(r.status.visCode, static_cast<uint32_t>(vis));
        EXPECT_EQ(r.status.numLinesReceived, static_cast<uint32_t>(mode.height));
        double worst = 0.0;
        for (int y = 0; y + 16 <= mode.height; y += 16)
            worst = std::max(worst, std::fabs(bandShift(carried, r.picture, mode.width, y, y + 16)));
        std::printf("%-10s %-24s worst band %.2f px, PSNR %.1f dB\n", std::string(mode.name).c_str(), k.name,
                    worst, r.psnr);
        // Within a pixel and a half: the clock is learnt from the edges
        // alone above 10 dB, a few ppm off here (Robot 36 through the 15 dB
        // rise: 6 ppm, its top rows 1.06 px off).
        EXPECT_LT(worst, 1.5);
    }
}

// Martin M1, Scottie S1, Robot 36, PD120.
INSTANTIATE_TEST_SUITE_P(FourModes, FallingResponse, ::testing::Values(44, 60, 8, 95),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

} // namespace
} // namespace sstv::test
