/*
 * Keeps samples in a ring that one producer fills and other threads copy without a lock. The
 * producer writes in pieces, claiming each before storing its samples and publishing it
 * afterwards. A reader copies up to the published position, then checks the claim and starts over
 * if the copy may have been overrun. Positions count samples since the last clear and are masked
 * only to index the ring.
 */
#include "audio/SampleHistory.h"

#include <algorithm>

namespace sstv::audio {

SampleHistory::SampleHistory(std::size_t capacity) {
    std::size_t size = 1;
    while (size < capacity) {
        size <<= 1;
    }
    buffer_ = std::make_unique<std::atomic<std::int16_t>[]>(size);
    mask_ = size - 1;
    clear();
}

void SampleHistory::write(const std::int16_t* samples, std::size_t n) {
    // Pieces of a quarter ring, with reads held to half, let the producer claim two more pieces
    // before a reader's oldest sample is at risk.
    const std::size_t chunkLimit = (mask_ + 1) / 4;
    std::uint64_t position = written_.load(std::memory_order_relaxed);
    while (n > 0) {
        const std::size_t chunk = std::min(n, chunkLimit);
        claimed_.store(position + chunk, std::memory_order_relaxed);
        // Keeps the claim ahead of the sample stores, so a reader that copied a new sample also
        // sees the claim.
        std::atomic_thread_fence(std::memory_order_release);
        for (std::size_t i = 0; i < chunk; ++i) {
            buffer_[(position + i) & mask_].store(samples[i], std::memory_order_relaxed);
        }
        position += chunk;
        written_.store(position, std::memory_order_release);
        samples += chunk;
        n -= chunk;
    }
}

std::size_t SampleHistory::latest(std::int16_t* out, std::size_t n) const {
    const std::size_t capacity = mask_ + 1;
    n = std::min(n, capacity / 2);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const std::uint64_t end = written_.load(std::memory_order_acquire);
        const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, end));
        const std::uint64_t begin = end - count;
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = buffer_[(begin + i) & mask_].load(std::memory_order_relaxed);
        }
        std::atomic_thread_fence(std::memory_order_acquire);
        // With capacity 65536, a copy of 32768 samples ending at 100000 begins at 67232 and stands
        // while the claim is at most 132768.
        if (claimed_.load(std::memory_order_relaxed) <= begin + capacity) {
            return count;
        }
    }
    return 0; // the producer kept overtaking the copy
}

void SampleHistory::clear() {
    for (std::size_t i = 0; i <= mask_; ++i) {
        buffer_[i].store(0, std::memory_order_relaxed);
    }
    claimed_.store(0, std::memory_order_relaxed);
    written_.store(0, std::memory_order_release);
}

} // namespace sstv::audio
