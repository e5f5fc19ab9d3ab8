// From the transmit queue (44,100 Hz) to the output device: the transmit
// clock correction and the device's own rate, both as one resampling ratio
// through libsamplerate, then the volume.
//
// The ppm correction: positive values mean the sound card's clock runs fast
// by that many parts per million, so ppm more samples are made per second of
// sound; the receiving station then sees the nominal timing.
#pragma once

#include "audio/AudioBackend.h"
#include "audio/OutputQueue.h"

#include <atomic>
#include <cstdint>
#include <vector>

struct SRC_STATE_tag;

namespace sstv::audio {

class OutputPipeline final : public OutputSource {
public:
    static constexpr double kMaxPpm = 10000.0;

    explicit OutputPipeline(OutputQueue& queue);
    ~OutputPipeline() override;
    OutputPipeline(const OutputPipeline&) = delete;
    OutputPipeline& operator=(const OutputPipeline&) = delete;

    // Control thread, no stream running.
    void prepare(double deviceRate) override;
    // Output thread.
    void render(float* out, std::size_t frames) override;
    void noteUnderrun() override { queue_.noteUnderrun(); }

    // Any thread; take effect at the next block.
    // Volume 0.0 to 1.0 (clamped); non-finite values are ignored.
    void setVolume(double volume);
    double volume() const { return volume_.load(std::memory_order_relaxed); }
    // Refuses (false, no change) non-finite values and beyond +/-kMaxPpm.
    bool setPpm(double ppm);
    double ppm() const { return ppm_.load(std::memory_order_relaxed); }

private:
    static long pullFromQueue(void* self, float** data);

    OutputQueue& queue_;
    double deviceRate_ = kTransmitRate;
    SRC_STATE_tag* resampler_ = nullptr;
    bool resampling_ = false; // whether the last block went through resampler_
    std::vector<std::int16_t> pullSamples_;
    std::vector<float> pullFloats_;
    std::atomic<double> volume_{1.0};
    std::atomic<double> ppm_{0.0};
};

} // namespace sstv::audio
