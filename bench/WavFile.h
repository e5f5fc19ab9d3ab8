// Minimal WAV reading and writing for the measuring harness: PCM 8 or 16 bit,
// mono or stereo, any rate. Reading walks the chunks; the first channel of a
// stereo file is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct WavData {
    int rate = 0;
    int bits = 0;
    int channels = 0;
    std::vector<int16_t> mono;
};

// False, with the reason in error, for a file that is not such a WAV or whose
// rate is 0 or above the largest int.
bool readWav(const std::string& path, WavData& out, std::string& error);
// False for a rate of 0 or below, more samples than the header can count, or
// a file that cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& mono, int rate);

} // namespace bench
