// The input level shown by the level bar: the peak of the last ~100 ms.
//
// The window is counted in samples (ten slices of 10 ms at the input's
// rate), so what the bar shows depends only on the sound that arrived, never
// on when it is read. Time matters for one thing only: a source that stops
// sending must not leave the bar standing. That clock is injected, so tests
// step it instead of sleeping.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace sstv::audio {

class LevelMeter {
public:
    // A monotonic clock; the steady clock unless a test gives its own.
    using Clock = std::function<std::chrono::nanoseconds()>;
    static std::chrono::nanoseconds steadyNow();

    explicit LevelMeter(Clock clock = steadyNow);

    // While no producer runs: the input's sample rate, the longest the source
    // may take between two deliveries (a sound server hands input over in
    // blocks of a fifth of a second or more), and a fresh start.
    void setRate(double rate, double blockSeconds = 0.0);
    void clear();

    // Producer (sound callback or socket thread): takes samples in.
    void process(const std::int16_t* samples, std::size_t n);

    // The reader (one thread): 0 to 32767, the highest magnitude of the last
    // ten 10 ms slices. Sound that arrived since the previous reading is
    // always shown, however late this reading comes; otherwise 0 once no
    // input has arrived for a block's time and a quarter of a second more, so
    // a silent or stopped source does not leave the bar standing.
    int level();

private:
    static constexpr std::size_t kSlices = 10;
    static constexpr std::chrono::nanoseconds kStale = std::chrono::milliseconds(250);

    const Clock clock_;
    std::chrono::nanoseconds staleAfter_ = kStale; // set while no producer runs

    // Producer-only state.
    std::array<int, kSlices> slicePeaks_{};
    std::size_t sliceIndex_ = 0;
    std::size_t sliceLength_ = 441;
    std::size_t sliceFill_ = 0;
    int currentPeak_ = 0;

    std::atomic<int> published_{0};
    std::atomic<std::int64_t> publishedAtNs_{0};
    // Calls of process(), ever; only the producer counts them up.
    std::atomic<std::uint64_t> publications_{0};

    // Reader-only: the publication the previous reading saw.
    std::uint64_t seen_ = 0;
};

} // namespace sstv::audio
