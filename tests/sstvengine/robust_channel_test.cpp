// Whole pictures through a real receiver's channel at each of the sound
// cards' usual rates: band-limited noise, an interfering carrier and two
// clocks that disagree.
#include "robust_support.h"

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

} // namespace
} // namespace sstv::test
