// From the transmit queue to the output device. The queue is rendered ahead
// at the device's rate (OutputRenderer); the device's thread copies what is
// rendered, or makes the steady tone or a fresh stream's settling silence,
// applies the volume, and publishes the queue's counters as the sound they
// belong to plays. It never resamples, allocates or waits.
#pragma once

#include "audio/AudioBackend.h"
#include "audio/OutputQueue.h"
#include "audio/OutputRenderer.h"
#include "audio/ToneOscillator.h"

#include <atomic>
#include <cstdint>

namespace sstv::audio {

class OutputPipeline final : public OutputSource {
public:
    static constexpr double kMaxPpm = OutputRenderer::kMaxPpm;

    explicit OutputPipeline(OutputQueue& queue);
    OutputPipeline(const OutputPipeline&) = delete;
    OutputPipeline& operator=(const OutputPipeline&) = delete;

    // Control thread, no stream running.
    void prepare(double deviceRate) override;
    // Control thread, no stream running: the queue back to new, nothing held.
    void reset();
    // Device thread.
    void render(float* out, std::size_t frames) override;
    void noteUnderrun() override;
    void noteGapSeenLate(std::size_t frames) override;
    void waitUntilRenderedAhead() override { renderer_.waitUntilCaughtUp(); }

    // Any thread. Volume 0.0 to 1.0 (clamped, non-finite values ignored)
    // applies from the next block.
    void setVolume(double volume);
    double volume() const { return volume_.load(std::memory_order_relaxed); }
    // Refuses (false, no change) non-finite values and beyond +/-kMaxPpm.
    // Applies to what is rendered from now on (see OutputRenderer).
    bool setPpm(double ppm) { return renderer_.setPpm(ppm); }
    double ppm() const { return renderer_.ppm(); }
    // Before an output stream starts: its first `samples` (counted at the
    // transmit rate) are silence, and queued sound and the tone wait for them
    // without being counted.
    void holdFor(std::uint64_t samples) { holdRequest_.store(samples, std::memory_order_release); }

private:
    // Copies up to n rendered frames to out, publishing the counters they
    // carry, and returns how many there were.
    std::size_t playRendered(float* out, std::size_t n, std::uint64_t clears);
    void forgetChunk();
    // The quiet frames, counted at the transmit rate.
    void publishQuiet();

    OutputQueue& queue_;
    OutputRenderer renderer_;
    std::atomic<double> volume_{1.0};
    std::atomic<std::uint64_t> holdRequest_{0};

    // Device thread (and the control thread while no stream runs).
    double deviceRate_ = kTransmitRate;
    ToneOscillator tone_;
    std::uint64_t hold_ = 0; // frames of silence still to play before anything else
    RenderedChunk chunk_;    // the chunk being played, when haveChunk_
    bool haveChunk_ = false;
    std::size_t readPosition_ = 0; // frames taken from the ring
    bool sounding_ = false;        // queued sound was playing at the last frame taken
    bool heard_ = false;           // queued sound or the tone played since the stream started
    std::uint64_t quietFrames_ = 0;
    std::uint64_t seenGeneration_ = 0;
};

} // namespace sstv::audio
