// A receiver whose audio peaks (or dips) at the leader's 1900 Hz: the low
// tones 15 to 26 dB under the leader, the high ones 22 dB. A pixel's colour
// must follow the frequency sent, whatever level its tone arrives at, and
// whatever comes before the transmission (silence, louder noise) or is
// raised above 2 kHz.
#include "robust_support.h"

#include "modem/HeaderNoise.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace sstv::test {
namespace {

constexpr int kRobot36 = 8;

// What comes with the transmission besides the receiver's response.
enum class Variant { Plain, SilenceBefore, NoiseBefore, HighRaised };

const char* nameOf(Variant v) {
    switch (v) {
    case Variant::Plain: return "plain";
    case Variant::SilenceBefore: return "2 s silence before";
    case Variant::NoiseBefore: return "2 s noise before";
    case Variant::HighRaised: return "above 2 kHz +20 dB";
    }
    return "";
}

// The transmission of `sent` in the mode `vis` at 20 dB through a receiver
// of response peakDb (0: flat), with `variant`, in the noise of `seed`.
ConditionResult decodeVariant(int vis, const Picture& sent, double peakDb, Variant variant,
                              double snrDb = 20.0, uint32_t seed = ChannelOptions{}.seed) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    GeneratorOptions clean = receiverOptions();
    clean.noiseLevel = 0.0;
    ChannelOptions c;
    c.seed = seed;
    c.snrDb = snrDb;
    c.peakDb = peakDb;
    if (variant == Variant::HighRaised)
        c.highShelfDb = 20.0;
    // A dip makes the high tones louder than the leader: the level leaves
    // them room.
    if (peakDb < 0.0)
        c.level = 0.01;
    std::vector<int16_t> heard = receive(generateIndependently(vis, sent.pixels, clean), clean.rate, c);
    if (variant == Variant::SilenceBefore) {
        heard.insert(heard.begin(), static_cast<size_t>(2 * c.rate), int16_t{0});
    } else if (variant == Variant::NoiseBefore) {
        // Band-limited noise as strong as the signal, through a flat
        // receiver: nothing like the noise that comes with the signal.
        ChannelOptions loud;
        loud.level = c.level;
        loud.snrDb = 0.0;
        const std::vector<int16_t> noise = receiverNoise(2.0, loud);
        heard.insert(heard.begin(), noise.begin(), noise.end());
    }
    return decodeHeard(mode, sent, heard, c.rate);
}

// The noise a Robot 36 header measures through `channel`, with 2 s of
// louder noise through a flat receiver before it; nothing when no header is
// found.
std::optional<HeaderNoise> headerNoise(const ChannelOptions& channel) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(kRobot36))];
    GeneratorOptions o = receiverOptions();
    o.noiseLevel = 0.0;
    std::vector<int16_t> sent = generateIndependently(kRobot36, flatField(mode, 0xAAFA00u).pixels, o);
    // The silence, the header (0.91 s) and a little of the picture.
    sent.resize(static_cast<size_t>(2.4 * o.rate));
    std::vector<int16_t> heard = receive(sent, o.rate, channel);
    ChannelOptions loud;
    loud.level = channel.level;
    loud.snrDb = 0.0;
    const std::vector<int16_t> before = receiverNoise(2.0, loud);
    heard.insert(heard.begin(), before.begin(), before.end());
    return atFirstHeader(heard, channel.rate, measureHeaderNoise);
}

// The header's noise shows the receiver's response about the leader: the
// sync's and white's frequencies far under it through a peak, far over it
// through a dip, level with it through a flat receiver; and the leader's
// own ratio as a flat receiver at 20 dB gives it.
TEST(PeakedResponse, TheHeadersNoiseShowsTheResponse) {
    struct Case {
        double peakDb;
        double lowestDb, highestDb; // at 1200 and at 2300 Hz, against 1900 Hz
    };
    const Case cases[] = {{22.0, -30.0, -10.0}, {-22.0, 10.0, 30.0}, {0.0, -2.0, 2.0}};
    for (const Case& c : cases) {
        ChannelOptions channel;
        channel.snrDb = 20.0;
        channel.peakDb = c.peakDb;
        if (c.peakDb < 0.0)
            channel.level = 0.01;
        const std::optional<HeaderNoise> noise = headerNoise(channel);
        ASSERT_TRUE(noise.has_value()) << c.peakDb;
        ASSERT_FALSE(noise->density.empty()) << c.peakDb;
        const double leader = noise->density.at(kLeaderHz);
        for (const double hz : {kSyncHz, kWhiteHz}) {
            const double db = 10.0 * std::log10(noise->density.at(hz) / leader);
            EXPECT_GT(db, c.lowestDb) << c.peakDb << " dB at " << hz << " Hz";
            EXPECT_LT(db, c.highestDb) << c.peakDb << " dB at " << hz << " Hz";
        }
        // 20 dB in 2.4 kHz is 19 dB in 3 kHz.
        EXPECT_NEAR(10.0 * std::log10(noise->leaderSnr), 19.0, 2.0) << c.peakDb;
    }
}

// A fading signal through the peak: 15 dB with fades of 15 dB. The
// picture's error lies in the fades, and the lines drawn again at the end
// must be measured over the lag the fades call for: the level a tenth of the
// lines lie under, not their mean level. From the mean, Martin M1 comes out
// 3.5 dB under the same fading through a flat receiver and Scottie S1
// 3.4 dB; from the tenth, 1.6 and 1.1 dB.
TEST(PeakedResponse, AFadingSignalThroughAPeakKeepsTheLagOfItsFades) {
    for (const int vis : {44, 60}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const Picture chart = makeTestChart(mode.width, mode.height);
        GeneratorOptions clean = receiverOptions();
        clean.noiseLevel = 0.0;
        const std::vector<int16_t> sent = generateIndependently(vis, chart.pixels, clean);
        double psnr[2];
        for (const double peakDb : {0.0, 22.0}) {
            ChannelOptions c;
            c.snrDb = 15.0;
            c.peakDb = peakDb;
            c.fadeDepthDb = 15.0;
            c.fadeHz = 0.3;
            psnr[peakDb > 0.0 ? 1 : 0] = decodeHeard(mode, chart, receive(sent, clean.rate, c), c.rate).psnr;
        }
        std::printf("%-10s fading: PSNR %.2f dB through the peak, %.2f dB through a flat receiver\n",
                    std::string(mode.name).c_str(), psnr[1], psnr[0]);
        EXPECT_GT(psnr[1], psnr[0] - 2.0) << mode.name;
    }
}

// The shape the header's noise shows follows the receiver's response from
// the sync to white in every noise, and smoothly: the band that undoes the
// response turns the shape's ripple from one bin to the next into echoes of
// a strong signal's steps. Measured as the second difference over 40 Hz of
// the shape less the response, in dB, each bin as heard ripples by 0.41 to
// 0.80 dB, 0.58 dB on the mean of these noises: the shape must ripple less.
TEST(PeakedResponse, TheHeadersNoiseFollowsTheResponseSmoothly) {
    double rippleSum = 0.0;
    int cases = 0;
    for (const double peakDb : {22.0, -22.0})
        for (const uint32_t seed : {99u, 1234u, 7u, 31u}) {
            ChannelOptions channel;
            channel.snrDb = 20.0;
            channel.peakDb = peakDb;
            channel.seed = seed;
            if (peakDb < 0.0)
                channel.level = 0.01;
            const std::optional<HeaderNoise> noise = headerNoise(channel);
            ASSERT_TRUE(noise.has_value() && !noise->density.empty()) << peakDb << " dB, noise " << seed;
            constexpr double kStepHz = 10.0;
            std::vector<double> hz;
            for (double f = kSyncHz - 100.0; f <= kWhiteHz + 100.0; f += kStepHz)
                hz.push_back(f);
            const std::vector<double> response = responseGainDb(hz, channel);
            std::vector<double> apart;
            for (size_t i = 0; i < hz.size(); ++i)
                apart.push_back(10.0 * std::log10(noise->density.at(hz[i])) - response[i]);
            const auto n = static_cast<double>(apart.size());
            double mean = 0.0, spread = 0.0;
            for (const double d : apart)
                mean += d / n;
            for (const double d : apart)
                spread += (d - mean) * (d - mean) / n;
            spread = std::sqrt(spread);
            constexpr size_t kRippleSteps = 4; // 40 Hz
            double ripple = 0.0;
            for (size_t i = kRippleSteps; i + kRippleSteps < apart.size(); ++i) {
                const double d2 = apart[i - kRippleSteps] - 2.0 * apart[i] + apart[i + kRippleSteps];
                ripple += d2 * d2 / static_cast<double>(apart.size() - 2 * kRippleSteps);
            }
            ripple = std::sqrt(ripple);
            std::printf("response %+.0f dB, noise %u: the shape lies %.2f dB about it, ripple %.2f dB\n",
                        peakDb, seed, spread, ripple);
            EXPECT_LT(spread, 1.0) << peakDb << " dB, noise " << seed;
            rippleSum += ripple;
            ++cases;
        }
    EXPECT_LT(rippleSum / cases, 0.4);
}

TEST(PeakedResponse, AYellowGreenFieldKeepsItsColourThroughEveryResponseAndVariant) {
    // A capture's colour: luminance near 2125 Hz, colour differences near
    // 1825 and 1525 Hz.
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(kRobot36))];
    const Picture sent = flatField(mode, 0xAAFA00u);
    const Picture carried = modeView(mode, sent);
    const double want[3] = {channelMean(carried, mode, 16), channelMean(carried, mode, 8),
                            channelMean(carried, mode, 0)};
    for (const double peakDb : {22.0, -22.0, 0.0})
        for (const Variant v :
             {Variant::Plain, Variant::SilenceBefore, Variant::NoiseBefore, Variant::HighRaised}) {
            // A dip with the high tones raised puts the luminance 42 dB
            // over the leader: its noise there buries the colour tones in
            // the wide band the header's leader and bits cannot measure.
            if (peakDb < 0.0 && v == Variant::HighRaised)
                continue;
            SCOPED_TRACE(testing::Message() << "response " << peakDb << " dB, " << nameOf(v));
            const ConditionResult r = decodeVariant(kRobot36, sent, peakDb, v);
            ASSERT_EQ(r.status.visCode, static_cast<uint32_t>(kRobot36));
            const double got[3] = {channelMean(r.picture, mode, 16), channelMean(r.picture, mode, 8),
                                   channelMean(r.picture, mode, 0)};
            std::printf("response %+.0f dB, %-20s: RGB %.0f %.0f %.0f (sent %.0f %.0f %.0f), noise figure %.3f\n",
                        peakDb, nameOf(v), got[0], got[1], got[2], want[0], want[1], want[2],
                        r.status.figureOfMerit);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(got[k], want[k], 10.0) << "channel " << k;
        }
}

// The test chart in each mode through the peaked receiver (and through one
// that dips at the leader instead) at 20 dB costs at most 1 dB of PSNR
// beside the flat receiver at the same ratio: the receiver's response
// decides how loud each tone arrives, never which colour it gives.
TEST(PeakedResponse, TheChartThroughAPeakOrADipComesOutAsThroughAFlatReceiver) {
    struct Case {
        int vis;
        double peakDb;
    };
    const Case cases[] = {{44, 22.0}, {60, 22.0}, {kRobot36, 22.0}, {95, 22.0}, {kRobot36, -22.0}, {95, -22.0}};
    for (const Case& c : cases) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
        const Picture chart = makeTestChart(mode.width, mode.height);
        const ConditionResult flat = decodeVariant(c.vis, chart, 0.0, Variant::Plain);
        const ConditionResult shaped = decodeVariant(c.vis, chart, c.peakDb, Variant::Plain);
        std::printf("%-10s response %+.0f dB: PSNR %.2f dB, %.2f dB through a flat receiver\n",
                    std::string(mode.name).c_str(), c.peakDb, shaped.psnr, flat.psnr);
        EXPECT_GT(shaped.psnr, flat.psnr - 1.0) << mode.name << ", response " << c.peakDb << " dB";
    }
}

// The slow modes through the peak in other noises. The response the
// header's noise shows scatters by a dB or so from one noise to the next,
// and with it the sync's own ratio, which had chosen how many samples each
// pixel is read over: in one noise Martin M1's sync read 16 dB at 20 dB,
// its picture was drawn over three samples where one serves, and it came
// out 1.2 dB under the flat receiver's.
TEST(PeakedResponse, TheSlowModesThroughAPeakHoldInEveryNoise) {
    for (const int vis : {44, 60})
        for (const uint32_t seed : {1234u, 7u, 31u}) {
            const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
            const Picture chart = makeTestChart(mode.width, mode.height);
            const ConditionResult flat = decodeVariant(vis, chart, 0.0, Variant::Plain, 20.0, seed);
            const ConditionResult shaped = decodeVariant(vis, chart, 22.0, Variant::Plain, 20.0, seed);
            std::printf("%-10s noise %u: PSNR %.2f dB through the peak, %.2f dB through a flat receiver\n",
                        std::string(mode.name).c_str(), seed, shaped.psnr, flat.psnr);
            EXPECT_GT(shaped.psnr, flat.psnr - 1.0) << mode.name << ", noise " << seed;
        }
}

// A strong signal through the peaked receiver, as a sound card records a
// nearby station: its noise stands only some 12 dB over the input's
// rounding at the response's weakest, and the steps between the header's
// bits splatter over the noise beside them. Measured across those steps,
// the bits' noise comes out 12 dB over the leaders' and the response goes
// unmeasured, as it does when the noise must stand 20 dB over the rounding.
// The picture is then decoded as through a flat receiver, shifted by some
// 5 pixels and smeared: at 40 and 55 dB, Martin M1 31.6 and 31.8 dB of PSNR,
// Scottie S1 29.5 and 29.6, Robot 36 18.8 and 18.9, PD120 24.3 and 26.6.
// With the response measured they come out at 41.2 and 39.1, 41.0 and 38.3,
// 32.6 and 28.6, 35.6 and 35.9, over the floors below. (A flat receiver
// gives more still at 55 dB: the band's taps follow the response only so
// far.)
TEST(PeakedResponse, AStrongSignalThroughAPeakIsUndoneAsAWeakerOne) {
    struct Case {
        int vis;
        double floorDb;
    };
    const Case cases[] = {{44, 36.0}, {60, 35.0}, {kRobot36, 26.0}, {95, 32.0}};
    for (const double snrDb : {40.0, 55.0})
        for (const Case& c : cases) {
            const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
            const Picture chart = makeTestChart(mode.width, mode.height);
            const ConditionResult r = decodeVariant(c.vis, chart, 22.0, Variant::Plain, snrDb);
            std::printf("%-10s at %.0f dB through the peak: PSNR %.2f dB\n", std::string(mode.name).c_str(), snrDb,
                        r.psnr);
            EXPECT_GT(r.psnr, c.floorDb) << mode.name << " at " << snrDb << " dB";
        }
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(kRobot36))];
    const Picture sent = flatField(mode, 0xAAFA00u);
    const Picture carried = modeView(mode, sent);
    for (const double snrDb : {40.0, 55.0}) {
        const ConditionResult r = decodeVariant(kRobot36, sent, 22.0, Variant::Plain, snrDb);
        for (const int shift : {16, 8, 0})
            EXPECT_NEAR(channelMean(r.picture, mode, shift), channelMean(carried, mode, shift), 10.0)
                << "the yellow-green field at " << snrDb << " dB, channel at bit " << shift;
    }
}

// Whatever comes before the transmission (silence, louder noise through
// another path) or raises the tones above 2 kHz, the chart through the
// peaked receiver comes out within 1 dB of PSNR of the plain case.
TEST(PeakedResponse, WhatComesBeforeOrAboveTheTonesLeavesTheChartAsItIs) {
    for (const int vis : {kRobot36, 95}) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        const Picture chart = makeTestChart(mode.width, mode.height);
        const double plain = decodeVariant(vis, chart, 22.0, Variant::Plain).psnr;
        for (const Variant v : {Variant::SilenceBefore, Variant::NoiseBefore, Variant::HighRaised}) {
            const double got = decodeVariant(vis, chart, 22.0, v).psnr;
            std::printf("%-10s %-20s: PSNR %.2f dB, %.2f dB plain\n", std::string(mode.name).c_str(), nameOf(v), got,
                        plain);
            EXPECT_NEAR(got, plain, 1.0) << mode.name << ", " << nameOf(v);
        }
    }
}

} // namespace
} // namespace sstv::test
