// One source of received sound (the sound input or the UDP stream) on its way
// to the decoder: gain, level meter, spectrum history and a lock-free ring
// that buffers bursts until the decoder's thread takes them.
#pragma once

#include "audio/AudioBackend.h"
#include "audio/LevelMeter.h"
#include "audio/SampleHistory.h"
#include "audio/SpscRing.h"

#include <atomic>
#include <cstdint>

namespace sstv::audio {

class InputChain final : public InputSink {
public:
    // ringSeconds of sound at maxRate are buffered for the decoder; the
    // meter tells a stopped source by `clock`.
    explicit InputChain(double ringSeconds = 20.0, double maxRate = 96000.0,
                        LevelMeter::Clock clock = LevelMeter::steadyNow);

    // While no producer runs: the rate of what will arrive, and a clean slate
    // for the meter and the spectrum. What the ring still holds from before
    // is skipped by the next read, never decoded at the new rate.
    // blockSeconds: the longest the source may take between deliveries.
    void prepare(double rate, double blockSeconds) override;
    void prepare(double rate) { prepare(rate, 0.0); }
    double rate() const { return rate_.load(std::memory_order_acquire); }
    double blockSeconds() const { return blockSeconds_.load(std::memory_order_relaxed); }

    // Any thread: 0.0 to 1.0 (clamped); non-finite values are ignored.
    void setGain(double gain);
    double gain() const { return gain_.load(std::memory_order_relaxed); }

    // Producer: gain, meter, history, then the ring. What does not fit the
    // ring is dropped and counted.
    void consumeInput(const std::int16_t* samples, std::size_t n) override;
    // Producer: the device lost sound before this block.
    void noteOverrun() override { breaks_.fetch_add(1, std::memory_order_relaxed); }

    // Consumer (the decoder's thread).
    std::size_t read(std::int16_t* out, std::size_t n) {
        ring_.skipTo(startMark_.load(std::memory_order_acquire));
        return ring_.read(out, n);
    }
    std::size_t available() const { return ring_.available(); }
    void discardBuffered() { ring_.clear(); }

    // The meter's reading (one reader thread).
    int level() { return meter_.level(); }
    const SampleHistory& history() const { return history_; }
    std::uint64_t droppedSamples() const { return dropped_.load(std::memory_order_relaxed); }
    // Each loss of sound on the way: the device's overruns and the blocks the
    // full ring dropped.
    std::uint64_t breaks() const { return breaks_.load(std::memory_order_relaxed); }
    // Samples delivered by the producer, a running count: whoever watches
    // the source tells by it that sound still arrives.
    std::uint64_t receivedSamples() const { return received_.load(std::memory_order_relaxed); }

private:
    static constexpr std::size_t kBlock = 1024;

    std::atomic<double> rate_{0.0};
    std::atomic<double> blockSeconds_{0.0};
    std::atomic<std::uint64_t> received_{0};
    std::atomic<float> gain_{1.0f};
    LevelMeter meter_;
    SampleHistory history_;
    SpscRing<std::int16_t> ring_;
    std::atomic<std::uint64_t> dropped_{0};
    std::atomic<std::uint64_t> breaks_{0};
    std::atomic<std::size_t> startMark_{0}; // ring position where the current stream began
    std::int16_t scratch_[kBlock] = {};
};

} // namespace sstv::audio
