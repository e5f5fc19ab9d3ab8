// Sources of transmit sound for the output queue: the picture, pauses and CW.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace sstv::audio {

// The sample rate of everything queued for transmission.
inline constexpr double kTransmitRate = 44100.0;

// The peak amplitude of CW and the steady tone: about -3 dB below full
// scale, leaving headroom for the resampler's overshoot.
inline constexpr double kToneAmplitude = 0.7 * 32767.0;

// One piece of transmit sound: 16-bit mono samples at kTransmitRate.
// read() runs on the thread that renders the sound output ahead of the device
// (OutputRenderer), so an implementation must not block, lock or allocate in
// it, or the device may run dry; whatever it needs is prepared when it is made.
class SampleSource {
public:
    virtual ~SampleSource() = default;
    // Writes up to n samples to out and returns how many it wrote. Fewer than n
    // means the source has ended; later calls return 0.
    virtual std::size_t read(std::int16_t* out, std::size_t n) = 0;
};

// A stretch of silence of a fixed length.
class SilenceSource final : public SampleSource {
public:
    explicit SilenceSource(std::uint64_t samples) : left_(samples) {}
    std::size_t read(std::int16_t* out, std::size_t n) override;

private:
    std::uint64_t left_;
};

// Samples made beforehand, played as they are: the sound output's thread
// then only copies.
class BufferSource final : public SampleSource {
public:
    explicit BufferSource(std::vector<std::int16_t> samples) : samples_(std::move(samples)) {}
    std::size_t read(std::int16_t* out, std::size_t n) override;

private:
    std::vector<std::int16_t> samples_;
    std::size_t position_ = 0;
};

// Copies a whole source into out, at most capacity samples; returns the count.
// For synchronous rendering (a buffer instead of the sound output).
std::size_t drainSource(SampleSource& source, std::int16_t* out, std::size_t capacity);

} // namespace sstv::audio
