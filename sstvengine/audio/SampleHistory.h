// The most recent input samples, kept for the spectrum display. One producer
// (the sound callback or the stream's socket thread) writes without waiting;
// any thread may copy out the newest samples at any moment.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sstv::audio {

class SampleHistory {
public:
    // capacity is rounded up to a power of two; latest() serves up to half of it.
    explicit SampleHistory(std::size_t capacity = 1 << 16);

    // Producer side, or while no producer runs.
    void setRate(double rate) { rate_.store(rate, std::memory_order_release); }
    double rate() const { return rate_.load(std::memory_order_acquire); }

    // Producer: appends samples, overwriting the oldest.
    void write(const std::int16_t* samples, std::size_t n);

    // Any thread: copies the newest min(n, written so far) samples, oldest
    // first, into out and returns that count. n is limited to capacity / 2.
    std::size_t latest(std::int16_t* out, std::size_t n) const;

    // Only while no producer runs: forgets everything written.
    void clear();

private:
    std::unique_ptr<std::atomic<std::int16_t>[]> buffer_;
    std::size_t mask_ = 0;
    std::atomic<double> rate_{0.0};
    // The producer announces how far it is about to write (claimed_) before
    // touching the buffer and publishes what is complete (written_) after;
    // a reader whose range was claimed meanwhile knows its copy is torn.
    std::atomic<std::uint64_t> claimed_{0};
    std::atomic<std::uint64_t> written_{0};
};

} // namespace sstv::audio
