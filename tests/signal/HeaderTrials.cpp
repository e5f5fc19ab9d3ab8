/*
 * Builds the material for header search trials: a clean transmission cut shortly after its header,
 * and stretches of noise without any signal. The transmission comes from the independent generator
 * with all noise off, so that noise can be added later per seed. The noise kinds are a fixed table
 * of channel settings, which noiseOfKind turns into samples, either through receiverNoise or, for
 * white noise, by its own draw.
 */
#include "signal/HeaderTrials.h"

#include "signal/IndependentGenerator.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace sstv::test {

// The 2400 Hz band holds less of the noise, so its ratio is higher: -10 dB becomes about -9.03 dB.
double channelSnrFor3kHz(double db3k) {
    return db3k + 10.0 * std::log10(3000.0 / 2400.0);
}

std::vector<int16_t> headerTransmission(int vis, const std::vector<uint32_t>& picture, int rate,
                                        double pictureSeconds) {
    GeneratorOptions o;
    o.rate = rate;
    o.amplitude = 0.08;
    o.silenceBefore = 1.0;
    o.noiseAfter = 0.0;
    o.noiseLevel = 0.0;
    o.seed = 1234;
    std::vector<int16_t> audio = generateIndependently(vis, picture, o);
    // 1 s of silence, the 910 ms header, then the picture.
    const auto keep = static_cast<size_t>((1.91 + pictureSeconds) * rate);
    // The smaller size is taken so that a short transmission is not lengthened with zeros.
    audio.resize(std::min(audio.size(), keep));
    return audio;
}

const std::vector<NoiseKind>& receiverNoiseKinds() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<NoiseKind> kinds = [] {
        auto kind = [](const char* name, int rate, auto&& set) {
            NoiseKind k;
            k.name = name;
            k.channel.rate = rate;
            k.channel.level = 0.05;
            k.channel.snrDb = 0.0;
            set(k);
            return k;
        };
        return std::vector<NoiseKind>{
            kind("white", 44100, [](NoiseKind& k) { k.white = true; }),
            kind("band-limited", 44100, [](NoiseKind&) {}),
            kind("tilt +24 dB", 22050, [](NoiseKind& k) { k.channel.tiltDb = 24.0; }),
            kind("tilt -24 dB", 22050, [](NoiseKind& k) { k.channel.tiltDb = -24.0; }),
            kind("carrier 1900 Hz", 22050, [](NoiseKind& k) { k.channel.carrierHz = 1900.0; }),
            kind("carrier 1200 Hz", 22050, [](NoiseKind& k) { k.channel.carrierHz = 1200.0; }),
            kind("carrier 1100 Hz", 11025, [](NoiseKind& k) { k.channel.carrierHz = 1100.0; }),
            // From 1,000 Hz up through every tone of the header, 900 Hz a
            // minute.
            kind("carrier drifting", 11025,
                 [](NoiseKind& k) { k.channel.carrierHz = 1000.0, k.channel.carrierDriftHzPerS = 15.0; }),
        };
    }();
    return kinds;
}

std::vector<int16_t> noiseOfKind(const NoiseKind& kind, double seconds, uint32_t seed) {
    ChannelOptions c = kind.channel;
    c.seed = seed;
    if (!kind.white)
        return receiverNoise(seconds, c);
    // As loud within 300-2700 Hz as the receiver's noise of the same level.
    const double a = c.level * 32767.0;
    // Signal power a^2/2 over the ratio gives the noise in 2400 Hz, scaled up to the full band:
    // level 0.05, 0 dB and 44100 Hz give an rms near 3511.
    const double rms = std::sqrt(a * a / 2.0 / std::pow(10.0, c.snrDb / 10.0) * (c.rate / 2.0) / 2400.0);
    std::mt19937 rng(seed);
    std::normal_distribution<double> normal(0.0, rms);
    std::vector<int16_t> out(static_cast<size_t>(seconds * c.rate));
    for (int16_t& s : out)
        s = static_cast<int16_t>(std::clamp(std::lround(normal(rng)), -32768L, 32767L));
    return out;
}

} // namespace sstv::test
