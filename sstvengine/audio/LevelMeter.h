// The input level shown by the level bar: the peak of the last ~100 ms.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace sstv::audio {

class LevelMeter {
public:
    // While no producer runs: the input's sample rate, and a fresh start.
    void setRate(double rate);
    void clear();

    // Producer (sound callback or socket thread): takes samples in.
    void process(const std::int16_t* samples, std::size_t n);

    // Any thread: 0 to 32767, the highest magnitude of the last ten 10 ms
    // slices; 0 once no input has arrived for a quarter of a second, so a
    // silent or stopped source does not leave the bar standing.
    int level() const;

private:
    static constexpr std::size_t kSlices = 10;
    static constexpr std::int64_t kStaleNanoseconds = 250'000'000;

    // Producer-only state.
    std::array<int, kSlices> slicePeaks_{};
    std::size_t sliceIndex_ = 0;
    std::size_t sliceLength_ = 441;
    std::size_t sliceFill_ = 0;
    int currentPeak_ = 0;

    std::atomic<int> published_{0};
    std::atomic<std::int64_t> publishedAt_{0};
};

} // namespace sstv::audio
