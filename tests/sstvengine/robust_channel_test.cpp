// Whole pictures through a real receiver's channel: at each of the sound
// cards' usual rates band-limited noise, an interfering carrier and two
// clocks that disagree; the receiver's filter on the signal as well as on
// its noise; a steady carrier among the picture's tones.
#include "robust_support.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace sstv::test {
namespace {

TEST(ReceiverConditions, PictureThroughAReceiverAtEveryRate) {
    for (const int rate : {11025, 22050, 44100, 48000}) {
        ChannelOptions c;
        c.rate = rate;
        c.snrDb = 10.0;
        c.carrierHz = 2600.0;
        c.carrierDb = -10.0;
        c.senderPpm = 250.0;
        c.receiverPpm = -250.0;
        const ConditionResult r = decodeThrough(8, c); // Robot 36
        EXPECT_EQ(r.status.visCode, 8u) << rate;
        EXPECT_EQ(r.status.numLinesReceived, 240u) << rate;
        EXPECT_GT(r.psnr, 17.0) << rate;
        // The picture's time runs short by the two clocks' difference.
        EXPECT_NEAR(r.status.autoSkewValue, (1.0 - 250e-6) / (1.0 + 250e-6), 50e-6) << rate;
    }
}

TEST(ReceiverConditions, TheReceiversFilterOnTheSignalCostsLittle) {
    // A real receiver's filter cuts the signal's sidebands beyond 2,700 Hz
    // with its noise, and delays the high tones more than the low ones (the
    // sync's 1,200 Hz least). The picture keeps to within a dB of the one
    // through a receiver that band-limits the noise alone, and the grey
    // bars' edges stay in place (measured: 0.05 to 0.23 px, PD120 the most,
    // its pixels the shortest).
    for (const int vis : {44, 60, 8, 95}) { // Martin M1, Scottie S1, Robot 36, PD120
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
        ChannelOptions noise;
        noise.snrDb = 10.0;
        ChannelOptions filtered = noise;
        filtered.filterSignal = true;
        const ConditionResult flat = decodeThrough(vis, noise);
        const ConditionResult real = decodeThrough(vis, filtered);
        const Picture bars{greyBars(mode.width, mode.height)};
        const ConditionResult barsReal = decodeThrough(vis, filtered, {}, bars);
        const double shift = bandShift(modeView(mode, bars), barsReal.picture, mode.width, 0, mode.height);
        std::printf(
            "VIS %d at 10 dB: PSNR %.2f dB through the filter, %.2f dB with the noise alone filtered; "
            "bars shifted %.2f px\n",
            vis, real.psnr, flat.psnr, shift);
        EXPECT_EQ(real.status.numLinesReceived, flat.status.numLinesReceived) << vis;
        EXPECT_GT(real.psnr, flat.psnr - 1.0) << vis;
        EXPECT_LT(std::fabs(shift), 0.4) << vis;
    }
}

TEST(ReceiverConditions, ASteadyCarrierAnywhereAmongThePictureTonesIsTakenOff) {
    // A carrier 10 dB under the signal over 10 dB of noise, at the black
    // end, the middle and towards the white end of the picture tones, and
    // one drifting 1.5 Hz a minute. Taken for noise, it pulled every pixel
    // towards its own frequency and beat with the pixels near it (Martin M1
    // 31.6 dB at 2,100 Hz against 37.3 dB without). Cancelled on the band
    // signal, the picture is within half a dB of the one without.
    struct Case {
        double hz, driftHzPerS;
    };
    const Case cases[] = {{1500.0, 0.0}, {1750.0, 0.0}, {2100.0, 0.0}, {2100.0, 0.025}};
    for (const int vis : {44, 8}) { // Martin M1, Robot 36
        ChannelOptions noise;
        noise.snrDb = 10.0;
        const ConditionResult without = decodeThrough(vis, noise);
        for (const Case& c : cases) {
            ChannelOptions carrier = noise;
            carrier.carrierHz = c.hz;
            carrier.carrierDb = -10.0;
            carrier.carrierDriftHzPerS = c.driftHzPerS;
            const ConditionResult with = decodeThrough(vis, carrier);
            std::printf("VIS %d, carrier at %.0f Hz (drift %.3f Hz/s): PSNR %.2f dB, %.2f dB without\n", vis,
                        c.hz, c.driftHzPerS, with.psnr, without.psnr);
            // The header is heard through the carrier.
            EXPECT_EQ(with.status.visCode, static_cast<uint32_t>(vis)) << c.hz;
            EXPECT_EQ(with.status.numLinesReceived, without.status.numLinesReceived) << vis << " " << c.hz;
            EXPECT_GT(with.psnr, without.psnr - 0.5) << vis << " " << c.hz;
        }
    }
}

TEST(ReceiverConditions, AFlatAreaAtTheCarriersToneKeepsItsLevel) {
    // The left third of every line at the grey whose tone is the carrier's
    // (2,100 Hz): a notch at the carrier would take that area's own tone
    // away with it, and a canceller that took the area for the carrier
    // would leave it dark. Coherent over seconds, the carrier is told from
    // the area, whose phase starts anew in every line.
    constexpr int kVis = 44; // Martin M1
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(kVis))];
    constexpr uint32_t kGrey = 191; // (2100 - 1500) / 800 x 255
    Picture sent = makeTestChart(mode.width, mode.height);
    const int flat = mode.width / 3;
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < flat; ++x)
            sent.pixels[static_cast<size_t>(y * kBitmapWidth + x)] = 0xFF000000u | kGrey * 0x010101u;
    ChannelOptions noise;
    noise.snrDb = 10.0;
    ChannelOptions carrier = noise;
    carrier.carrierHz = 2100.0;
    carrier.carrierDb = -10.0;
    const ConditionResult without = decodeThrough(kVis, noise, {}, sent);
    const ConditionResult with = decodeThrough(kVis, carrier, {}, sent);
    // The area's mean level, clear of its right edge.
    auto areaMean = [&](const Picture& p) {
        double sum = 0.0;
        int n = 0;
        for (int y = 0; y < mode.height; ++y)
            for (int x = 2; x < flat - 4; ++x, ++n)
                sum += (p.pixels[static_cast<size_t>(y * kBitmapWidth + x)] >> 8) & 0xFF;
        return sum / n;
    };
    std::printf("flat area at the carrier's tone: level %.2f (%.2f without), PSNR %.2f dB (%.2f without)\n",
                areaMean(with.picture), areaMean(without.picture), with.psnr, without.psnr);
    EXPECT_NEAR(areaMean(with.picture), kGrey, 1.5);
    EXPECT_GT(with.psnr, without.psnr - 0.5);
}

} // namespace
} // namespace sstv::test
