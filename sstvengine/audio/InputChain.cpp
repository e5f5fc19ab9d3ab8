/*
 * Cuts each delivery into blocks, scales them by the gain, then meters, records and queues them in
 * the ring. The meter and history take a block in full even when the ring has no room. Losses are
 * tallied in counters rather than reported to the producer.
 */
#include "audio/InputChain.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace sstv::audio {

InputChain::InputChain(double ringSeconds, double maxRate, LevelMeter::Clock clock)
    : meter_(std::move(clock)), ring_(static_cast<std::size_t>(ringSeconds * maxRate)) {}

void InputChain::prepare(double rate, double blockSeconds) {
    // Marked before the rate is published, so a reader that acquires the new rate also sees this
    // mark.
    startMark_.store(ring_.writePosition(), std::memory_order_release);
    rate_.store(rate, std::memory_order_release);
    blockSeconds_.store(blockSeconds, std::memory_order_relaxed);
    meter_.setRate(rate, blockSeconds);
    history_.clear();
    history_.setRate(rate);
}

void InputChain::setGain(double gain) {
    if (std::isfinite(gain)) {
        gain_.store(static_cast<float>(std::clamp(gain, 0.0, 1.0)), std::memory_order_relaxed);
    }
}

void InputChain::consumeInput(const std::int16_t* samples, std::size_t n) {
    received_.fetch_add(n, std::memory_order_relaxed);
    const float gain = gain_.load(std::memory_order_relaxed);
    bool lost = false;
    while (n > 0) {
        const std::size_t chunk = std::min(n, kBlock);
        const std::int16_t* block = samples;
        if (gain != 1.0f) {
            for (std::size_t i = 0; i < chunk; ++i) {
                // Gain never exceeds 1, so the product fits 16 bits: -32768 at 0.5 gives -16384.
                scratch_[i] = static_cast<std::int16_t>(std::lround(samples[i] * gain));
            }
            block = scratch_;
        }
        meter_.process(block, chunk);
        history_.write(block, chunk);
        const std::size_t taken = ring_.write(block, chunk);
        if (taken < chunk) {
            dropped_.fetch_add(chunk - taken, std::memory_order_relaxed);
            lost = true;
        }
        samples += chunk;
        n -= chunk;
    }
    // One break per call, however many blocks fell short.
    if (lost) {
        breaks_.fetch_add(1, std::memory_order_relaxed);
    }
}

} // namespace sstv::audio
