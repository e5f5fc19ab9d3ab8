// A lock-free ring of samples between exactly one producer thread and exactly
// one consumer thread (a sound callback or a socket thread on one side, the
// decoder's thread on the other). Neither side ever waits for the other.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace sstv::audio {

template <typename T> class SpscRing {
public:
    // The capacity is rounded up to a power of two.
    explicit SpscRing(std::size_t capacity) {
        std::size_t size = 1;
        while (size < capacity) {
            size <<= 1;
        }
        buffer_ = std::make_unique<T[]>(size);
        mask_ = size - 1;
    }

    std::size_t capacity() const { return mask_ + 1; }

    // Producer: appends as much of data as fits and returns that count.
    std::size_t write(const T* data, std::size_t n) {
        const std::size_t head = head_.load(std::memory_order_relaxed);
        const std::size_t tail = tail_.load(std::memory_order_acquire);
        const std::size_t count = std::min(n, capacity() - (head - tail));
        for (std::size_t i = 0; i < count; ++i) {
            buffer_[(head + i) & mask_] = data[i];
        }
        head_.store(head + count, std::memory_order_release);
        return count;
    }

    // Producer: room left for write().
    std::size_t freeSpace() const {
        return capacity() - (head_.load(std::memory_order_relaxed) - tail_.load(std::memory_order_acquire));
    }

    // Consumer: takes up to n values, oldest first, and returns the count.
    std::size_t read(T* out, std::size_t n) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        const std::size_t count = std::min(n, head - tail);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = buffer_[(tail + i) & mask_];
        }
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }

    // Consumer: values waiting to be read.
    std::size_t available() const {
        return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_relaxed);
    }

    // The count of values ever written; a mark for skipTo().
    std::size_t writePosition() const { return head_.load(std::memory_order_acquire); }

    // Consumer: throws away what was written before the mark, if still unread.
    void skipTo(std::size_t mark) {
        const std::size_t tail = tail_.load(std::memory_order_relaxed);
        const std::size_t head = head_.load(std::memory_order_acquire);
        if (mark - tail <= head - tail) {
            tail_.store(mark, std::memory_order_release);
        }
    }

    // Consumer: throws away everything written so far.
    void clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

private:
    std::unique_ptr<T[]> buffer_;
    std::size_t mask_ = 0;
    alignas(64) std::atomic<std::size_t> head_{0}; // next position to write
    alignas(64) std::atomic<std::size_t> tail_{0}; // next position to read
};

} // namespace sstv::audio
