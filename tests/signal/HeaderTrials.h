// Headers in deep noise and noise alone, as the header search meets them:
// shared by its tests (seconds of each) and its benchmark (an hour).
#pragma once

#include "signal/ReceiverChannel.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sstv::test {

// The channel's snrDb (measured in 300-2700 Hz) that gives `db3k` in a
// 3 kHz band of the same noise density: 0.97 dB more.
double channelSnrFor3kHz(double db3k);

// The transmission of `picture` (1024-pixel rows of 0xAARRGGBB) in the mode
// with VIS code `vis`, cut after its header and the first `pictureSeconds`
// of its picture, as the independent generator sends it: 1 s of silence,
// the header (its leader starts at 1 s), the picture. Made once per mode
// and picture by the caller; receive() then adds each seed's noise.
std::vector<int16_t> headerTransmission(int vis, const std::vector<uint32_t>& picture, int rate,
                                        double pictureSeconds = 0.6);

// What a receiver gives when nothing is sent, kind by kind: white noise over
// the whole band, the receiver's band-limited noise flat, through a response
// tilted 24 dB either way, and with a steady carrier as strong as all the
// noise at the leader's tone, at the sync's, at a data bit's tone, or
// drifting across the header's tones (from 1,000 Hz, 900 Hz in a minute).
struct NoiseKind {
    std::string name;
    ChannelOptions channel; // rate, level, snrDb 0 against that level
    bool white = false;     // white over the whole band, not the receiver's
};
const std::vector<NoiseKind>& receiverNoiseKinds();

// `seconds` of noise of `kind`, from `seed`.
std::vector<int16_t> noiseOfKind(const NoiseKind& kind, double seconds, uint32_t seed);

} // namespace sstv::test
