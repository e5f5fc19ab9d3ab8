// Minimal WAV reading and writing for the measuring harness: PCM 8 or 16 bit,
// mono or stereo, any rate. Reading walks the chunk headers alone, then the
// samples go straight where the caller wants them (a decode's are the
// engine's own block), so a long recording is never held twice; the first
// channel of a stereo file is taken.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace bench {

struct WavFormat {
    int rate = 0;
    int bits = 0;
    int channels = 0;
    size_t frames = 0; // whole frames the file really holds
};

class WavReader {
public:
    // False, with the reason in error, for a file that is not such a WAV or
    // whose rate is 0 or above the largest int.
    bool open(const std::string& path, std::string& error);
    const WavFormat& format() const { return format_; }
    // The first channel of the next `count` frames (at most those left) as
    // 16-bit samples into `out`; false when the file cannot be read.
    bool read(int16_t* out, size_t count);

private:
    struct Close {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Close> file_;
    WavFormat format_;
    size_t left_ = 0; // frames not yet read
};

struct WavData {
    int rate = 0;
    int bits = 0;
    int channels = 0;
    std::vector<int16_t> mono;
};

// The whole file through WavReader.
bool readWav(const std::string& path, WavData& out, std::string& error);
// False for a rate of 0 or below, more samples than the header can count, or
// a file that cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& mono, int rate);

} // namespace bench
