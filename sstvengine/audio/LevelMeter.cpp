/*
 * Cuts incoming samples into slices, keeps their peaks in a circular array and publishes the
 * highest through an atomic. The reader takes that value and consults the clock only when nothing
 * new was published since its last reading. setRate() fixes the slice length and the stale limit
 * before samples flow.
 */
#include "audio/LevelMeter.h"

#include <algorithm>
#include <cmath>

namespace sstv::audio {

std::chrono::nanoseconds LevelMeter::steadyNow() {
    return std::chrono::steady_clock::now().time_since_epoch();
}

LevelMeter::LevelMeter(Clock clock) : clock_(std::move(clock)) {}

void LevelMeter::setRate(double rate, double blockSeconds) {
    // 44100 Hz gives 441 samples; at least 1, because the fill count is incremented before it is
    // compared.
    sliceLength_ = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(rate / 100.0)));
    // A reading between two blocks is not a stopped source.
    const double block = std::isfinite(blockSeconds) ? std::clamp(blockSeconds, 0.0, 10.0) : 0.0;
    // A 0.2 s block gives 450 ms.
    staleAfter_ = kStale + std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(block));
    clear();
}

void LevelMeter::clear() {
    slicePeaks_.fill(0);
    sliceIndex_ = 0;
    sliceFill_ = 0;
    currentPeak_ = 0;
    published_.store(0, std::memory_order_relaxed);
}

void LevelMeter::process(const std::int16_t* samples, std::size_t n) {
    if (n == 0) {
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // -32768 has magnitude 32768, capped to 32767.
        const int magnitude = std::min(32767, std::abs(static_cast<int>(samples[i])));
        currentPeak_ = std::max(currentPeak_, magnitude);
        if (++sliceFill_ == sliceLength_) {
            slicePeaks_[sliceIndex_] = currentPeak_;
            sliceIndex_ = (sliceIndex_ + 1) % kSlices;
            sliceFill_ = 0;
            currentPeak_ = 0;
        }
    }
    // The unfinished slice counts too, so a new peak shows at once.
    const int peak = std::max(currentPeak_, *std::max_element(slicePeaks_.begin(), slicePeaks_.end()));
    published_.store(peak, std::memory_order_relaxed);
    publishedAtNs_.store(clock_().count(), std::memory_order_relaxed);
    // Counted last, with release, so a reader that acquires this count also sees the peak and
    // time.
    publications_.fetch_add(1, std::memory_order_release);
}

int LevelMeter::level() {
    const std::uint64_t publication = publications_.load(std::memory_order_acquire);
    const bool arrivedSinceLastReading = publication != seen_;
    seen_ = publication;
    if (!arrivedSinceLastReading &&
        clock_() - std::chrono::nanoseconds(publishedAtNs_.load(std::memory_order_relaxed)) > staleAfter_) {
        return 0;
    }
    return published_.load(std::memory_order_relaxed);
}

} // namespace sstv::audio
