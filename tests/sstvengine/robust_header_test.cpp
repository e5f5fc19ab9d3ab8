// Headers as real receivers deliver them: a tilted audio response that makes
// the low tones far weaker than the leader, a level step and a deep fade
// inside the header; each must still start its picture in its own mode.
// Headers deep in the receiver's band-limited noise start at the default
// threshold. And the receiver's noise alone, of every kind, starts nothing.
#include "robust_support.h"
#include "signal/HeaderTrials.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

// The header's leader starts 1 s into the transmission (receiverOptions'
// silence); its start bit 0.61 s later and its stop bit ends at 0.91 s.
constexpr double kHeaderStart = 1.0;

struct HeaderCase {
    const char* name;
    int rate;
    double snrDb, tiltDb, stepDb, fadeDepthDb;
    double fadeDipAfterStart = 0.0; // seconds after the leader's start
    double stepAfterStart = 0.45;
    double lowFallDb = 0.0;
};

const HeaderCase kHeaderCases[] = {
    {"flat", 44100, 12.0, 0.0, 0.0, 0.0},
    {"tilt 14 dB", 11025, 12.0, 14.0, 0.0, 0.0},
    {"tilt 24 dB", 22050, 12.0, 24.0, 0.0, 0.0},
    // The other way: the leader 16 dB under the low tones and the noise
    // below them up to 30 dB louder than at the leader.
    {"tilt -24 dB", 44100, 12.0, -24.0, 0.0, 0.0},
    {"tilt -25 dB", 11025, 12.0, -25.0, 0.0, 0.0},
    // A response that falls by 26 dB from the leader down to 1,200 Hz
    // (the data bits 23 to 30 dB under it), or rises so.
    {"fall 26 dB", 44100, 12.0, 0.0, 0.0, 0.0, 0.0, 0.45, 26.0},
    {"rise 26 dB", 22050, 12.0, 0.0, 0.0, 0.0, 0.0, 0.45, -26.0},
    // 20 dB down halfway through the second leader: the start bit, the data
    // and the picture arrive at 5 dB.
    {"step -20 dB", 48000, 25.0, 0.0, -20.0, 0.0},
    // 20 dB down (or up) just before the start bit: the bits differ from the
    // leader as much as through a receiver tilted 33 dB, but are no tilt.
    {"step -20 dB late", 44100, 25.0, 0.0, -20.0, 0.0, 0.0, 0.60},
    {"step +20 dB late", 22050, 5.0, 0.0, 20.0, 0.0, 0.0, 0.60},
    // Slow fading (0.5 Hz) whose -25 dB dip lies on the data bits.
    {"fade -25 dB", 22050, 20.0, 0.0, 0.0, 25.0, 0.75},
    // A weaker signal fading by 20 dB, deepest just after the header: the
    // leader is strong, the bits arrive 14 to 19 dB down, at -4 to -9 dB.
    {"fade -20 dB", 44100, 10.0, 0.0, 0.0, 20.0, 1.0},
};

// One test per mode, so the pictures decode side by side.
class ReceiverHeaders : public ::testing::TestWithParam<int> {};

TEST_P(ReceiverHeaders, EveryCaseStartsItsPicture) {
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    for (const HeaderCase& k : kHeaderCases) {
        ChannelOptions c;
        c.rate = k.rate;
        c.snrDb = k.snrDb;
        c.tiltDb = k.tiltDb;
        c.lowFallDb = k.lowFallDb;
        // A rising response makes the low tones louder than the leader: the
        // sound card's level leaves them room.
        if (k.lowFallDb < 0.0)
            c.level = 0.01;
        c.stepDb = k.stepDb;
        c.stepSeconds = kHeaderStart + k.stepAfterStart;
        c.fadeDepthDb = k.fadeDepthDb;
        c.fadeHz = 0.5;
        c.fadeDipSeconds = kHeaderStart + k.fadeDipAfterStart;
        const ConditionResult r = decodeThrough(vis, c);
        const std::string what = std::string(k.name) + ", VIS " + std::to_string(vis);
        EXPECT_EQ(r.status.visCode, static_cast<uint32_t>(vis)) << what;
        EXPECT_EQ(r.status.numLinesReceived, static_cast<uint32_t>(mode.height)) << what;
        EXPECT_GT(r.psnr, 15.0) << what;
        EXPECT_NEAR(r.status.usedFreqOffset, 0.0, 5.0) << what;
        std::printf("%-12s VIS %2d: header quality %4u, PSNR %.1f dB\n", k.name, vis,
                    r.status.minDetectedStdDev, r.psnr);
    }
}

// Martin M1, Scottie S1, Robot 36, PD120.
INSTANTIATE_TEST_SUITE_P(FourModes, ReceiverHeaders, ::testing::Values(44, 60, 8, 95),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

TEST(ReceiverHeaderBits, AFadeMayHideOneBitWhichTheParityRestores) {
    // Tone energies of the 8 bits of `bits` ([i][0] at 1,300 Hz for a 0,
    // [i][1] at 1,100 Hz for a 1), the bits in `hidden` with both tones alike.
    auto energies = [](int bits, int hidden, double(&e)[8][2]) {
        for (int i = 0; i < 8; ++i) {
            const bool one = (bits >> i) & 1, gone = (hidden >> i) & 1;
            e[i][0] = gone ? 1.0 : (one ? 1.0 : 10.0);
            e[i][1] = gone ? 1.2 : (one ? 10.0 : 1.0);
        }
    };
    struct Case {
        int bits, hidden, expected;
        bool clear;
    };
    const int scottie1 = 60; // even parity: parity bit 0
    const Case cases[] = {
        {scottie1, 0, scottie1, true},
        // Bit 2 hidden: 60 with it, 56 (Scottie S2, whose parity bit would
        // be 1) without; only 60 fits.
        {scottie1, 1 << 2, scottie1, true},
        {scottie1, 1 << 7, scottie1, true}, // the parity bit itself
        {scottie1, (1 << 2) | (1 << 4), -1, false},
        // 127 and 126 name no mode: nothing to restore.
        {127, 1 << 0, -1, false},
    };
    for (const Case& k : cases) {
        double e[8][2];
        energies(k.bits, k.hidden, e);
        bool clear = !k.clear;
        const int bits = decideBits(e, &clear);
        EXPECT_EQ(clear, k.clear) << k.bits << " hiding " << k.hidden;
        if (k.clear) {
            EXPECT_EQ(bits, k.expected) << k.bits << " hiding " << k.hidden;
        }
    }
}

// At -6 dB in a 3 kHz band a 30 ms bit still holds about 13 dB of signal
// in its own band and the 300 ms leader about 23 dB: the header is there to
// be found. Its first moments of picture follow it, at rates from 11,025 to
// 48,000 Hz.
class ReceiverHeadersDeepInNoise : public ::testing::TestWithParam<int> {};

TEST_P(ReceiverHeadersDeepInNoise, NineInTenStartAtMinusSixDbAtTheDefaultThreshold) {
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const std::vector<int16_t> sent = headerTransmission(vis, makeTestChart(mode.width, mode.height).pixels, 44100);
    constexpr int kSeeds = 10;
    const int rates[] = {44100, 48000, 22050, 11025};
    int started = 0;
    for (int seed = 1; seed <= kSeeds; ++seed) {
        ChannelOptions c;
        c.rate = rates[seed % 4];
        c.snrDb = channelSnrFor3kHz(-6.0);
        c.seed = static_cast<uint32_t>(seed);
        const DecodeResult r = decodeSamples(receive(sent, 44100, c), c.rate);
        // Nothing but its own mode, and at most once.
        EXPECT_LE(r.status.startNewImage, 1u) << "seed " << seed;
        if (r.status.startNewImage > 0) {
            EXPECT_EQ(r.status.visCode, static_cast<uint32_t>(vis)) << "seed " << seed;
            EXPECT_GE(r.status.minDetectedStdDev, r.status.requiredThreshold) << "seed " << seed;
        }
        started += r.status.startNewImage == 1 && r.status.visCode == static_cast<uint32_t>(vis);
        std::printf("VIS %2d at -6 dB, seed %2d: %s, header quality %4u\n", vis, seed,
                    r.status.startNewImage > 0 ? "started" : "nothing", r.status.minDetectedStdDev);
    }
    EXPECT_GE(started, 9) << "VIS " << vis;
}

INSTANTIATE_TEST_SUITE_P(FourModes, ReceiverHeadersDeepInNoise, ::testing::Values(44, 60, 8, 95),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

TEST(ReceiverHeaderNoise, TheReceiversNoiseAloneStartsNothing) {
    // A minute of each kind of noise a receiver gives with nothing sent:
    // white, band-limited, through responses tilted either way (noise the
    // colour of a poor receiver's audio), and with carriers as strong as all
    // the noise at the leader's tone, at the break's, at a data bit's or
    // drifting through them all (the canceller takes a steady one off; what
    // is left must start nothing). The benchmark header-bench runs an hour.
    uint32_t seed = 7;
    for (const NoiseKind& kind : receiverNoiseKinds()) {
        const DecodeResult r = decodeSamples(noiseOfKind(kind, 60.0, seed++), kind.channel.rate);
        EXPECT_EQ(r.status.startNewImage, 0u) << kind.name;
        EXPECT_EQ(r.status.didIgnoreVisMode, 0u) << kind.name;
        EXPECT_EQ(r.states, (std::vector<uint32_t>{SSTV_DECODE_IDLE, SSTV_DECODE_WAITING_FOR_VIS}))
            << kind.name;
    }
}

} // namespace
} // namespace sstv::test
