// The noise heard before a header shows the receiver's response only where
// it is noise. A VOX preamble's tones, a tone that stops or a carrier in
// that stretch are no part of the receiver's shape, however many of its
// blocks they fill: the shape measured is the noise's, or none at all.
#include "robust_support.h"

#include "modem/ModeTable.h"
#include "modem/NoiseShape.h"
#include "signal/VoxPreamble.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sstv::test {
namespace {

constexpr int kRate = 44100;
constexpr double kAmplitude = 0.08;

// The shape the listening band measures over the whole of `heard`.
NoiseShape shapeOf(const std::vector<int16_t>& heard) {
    FmDemodulator demod;
    demod.configure(kRate);
    FrequencyTrack track;
    track.setRate(demod.outputRate());
    std::vector<DemodSample> out;
    demod.process(heard.data(), heard.size(), out);
    for (const DemodSample& s : out)
        track.push(s);
    return NoiseShape::measure(track, track.begin(), track.end(), demod);
}

std::vector<int16_t> silence(double seconds) {
    return std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 0);
}

std::vector<int16_t> tone(double hz, double seconds) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * kRate));
    for (size_t n = 0; n < out.size(); ++n)
        out[n] = static_cast<int16_t>(
            std::lround(kAmplitude * 32767.0 * std::sin(2.0 * M_PI * hz * static_cast<double>(n) / kRate)));
    return out;
}

std::vector<int16_t> joined(std::initializer_list<std::vector<int16_t>> parts) {
    std::vector<int16_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// What comes before the header: a stretch where tones fill more than half
// the blocks, each with at least a second of noise alone, or a carrier
// that fills them all.
struct Before {
    const char* name;
    std::vector<int16_t> sound;
    bool noiseAlone; // whether a second or more of it is noise alone
};

std::vector<Before> befores() {
    const std::vector<int16_t> vox = voxPreamble(kRate, kAmplitude);
    return {
        {"three VOX preambles, then a second of noise", joined({vox, vox, vox, silence(1.0)}), true},
        {"2 s of 2300 Hz, then a second of noise", joined({tone(2300.0, 2.0), silence(1.0)}), true},
        {"3 s of a 1700 Hz carrier", tone(1700.0, 3.0), false},
    };
}

TEST(NoiseBefore, TonesBeforeTheHeaderAreNoPartOfTheReceiversShape) {
    for (const double peakDb : {0.0, 22.0, -22.0}) {
        ChannelOptions channel;
        channel.rate = kRate;
        channel.snrDb = 30.0;
        channel.peakDb = peakDb;
        // (The level leaves a dip's louder tones room.)
        if (peakDb < 0.0)
            channel.level = 0.01;
        const NoiseShape noise = shapeOf(receiverNoise(3.0, channel));
        ASSERT_FALSE(noise.empty()) << peakDb;
        // The noise alone shows the response (the noise through a peak is no
        // tone, however steep its skirts).
        for (const double hz : {1300.0, 2300.0}) {
            const double want = responseGainDb({hz}, channel)[0] - responseGainDb({kLeaderHz}, channel)[0];
            EXPECT_NEAR(10.0 * std::log10(noise.at(hz) / noise.at(kLeaderHz)), want, 3.0)
                << peakDb << " dB peak, noise alone at " << hz << " Hz";
        }
        for (const Before& b : befores()) {
            SCOPED_TRACE(std::string(b.name) + ", " + std::to_string(peakDb) + " dB peak");
            const NoiseShape shape = shapeOf(receive(b.sound, kRate, channel));
            if (!b.noiseAlone) {
                EXPECT_TRUE(shape.empty());
                continue;
            }
            ASSERT_FALSE(shape.empty());
            for (double hz = 1150.0; hz <= kWhiteHz; hz += 50.0) {
                const double got = 10.0 * std::log10(shape.at(hz) / shape.at(kLeaderHz));
                const double want = 10.0 * std::log10(noise.at(hz) / noise.at(kLeaderHz));
                EXPECT_NEAR(got, want, 3.0) << hz << " Hz";
            }
        }
    }
}

} // namespace
} // namespace sstv::test
