// Whole pictures through a real receiver's channel at each of the sound
// cards' usual rates: band-limited noise, an interfering carrier and two
// clocks that disagree.
#include "robust_support.h"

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

TEST(ReceiverConditions, ASteadyCarrierAmongThePictureTonesCostsLittle) {
    // A carrier 10 dB under the signal, amid the picture's tones (at the
    // demodulator's centre, where the white noise's products have their
    // least share), over 10 dB of noise. Taken for noise, it pulled every
    // pixel towards its own frequency (some 6 dB of PSNR); measured on the
    // sync pulses as the steady tone it is and taken off, it costs about
    // 2 dB, the beat of carrier and signal.
    for (const int vis : {44, 60}) { // Martin M1, Scottie S1
        ChannelOptions noise;
        noise.snrDb = 10.0;
        ChannelOptions carrier = noise;
        carrier.carrierHz = 1750.0;
        carrier.carrierDb = -10.0;
        const ConditionResult without = decodeThrough(vis, noise);
        const ConditionResult with = decodeThrough(vis, carrier);
        std::printf("VIS %d, carrier at 1750 Hz: PSNR %.2f dB, %.2f dB without\n", vis, with.psnr,
                    without.psnr);
        EXPECT_EQ(with.status.numLinesReceived, without.status.numLinesReceived) << vis;
        EXPECT_GT(with.psnr, without.psnr - 3.0) << vis;
    }
}

} // namespace
} // namespace sstv::test
