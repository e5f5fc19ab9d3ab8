#include "audio/OutputPipeline.h"

#include <algorithm>
#include <cmath>
#include <samplerate.h>
#include <stdexcept>

namespace sstv::audio {

namespace {
constexpr std::size_t kPullBlock = 256;
}

OutputPipeline::OutputPipeline(OutputQueue& queue)
    : queue_(queue), pullSamples_(kPullBlock), pullFloats_(kPullBlock) {
    int error = 0;
    resampler_ = src_callback_new(&OutputPipeline::pullFromQueue, SRC_SINC_FASTEST, 1, &error, this);
    if (resampler_ == nullptr) {
        throw std::runtime_error(src_strerror(error));
    }
}

OutputPipeline::~OutputPipeline() {
    src_delete(resampler_);
}

void OutputPipeline::prepare(double deviceRate) {
    deviceRate_ = deviceRate > 0.0 && std::isfinite(deviceRate) ? deviceRate : kTransmitRate;
    src_reset(resampler_);
    resampling_ = false;
}

void OutputPipeline::setVolume(double volume) {
    if (std::isfinite(volume)) {
        volume_.store(std::clamp(volume, 0.0, 1.0), std::memory_order_relaxed);
    }
}

bool OutputPipeline::setPpm(double ppm) {
    if (!std::isfinite(ppm) || std::abs(ppm) > kMaxPpm) {
        return false;
    }
    ppm_.store(ppm, std::memory_order_relaxed);
    return true;
}

long OutputPipeline::pullFromQueue(void* self, float** data) {
    auto* pipeline = static_cast<OutputPipeline*>(self);
    pipeline->queue_.render(pipeline->pullSamples_.data(), kPullBlock);
    for (std::size_t i = 0; i < kPullBlock; ++i) {
        pipeline->pullFloats_[i] = static_cast<float>(pipeline->pullSamples_[i] / 32768.0);
    }
    *data = pipeline->pullFloats_.data();
    return static_cast<long>(kPullBlock);
}

void OutputPipeline::render(float* out, std::size_t frames) {
    const double ratio = deviceRate_ / kTransmitRate * (1.0 + ppm_.load(std::memory_order_relaxed) * 1e-6);
    if (ratio == 1.0) {
        // The device runs at the transmit rate and no correction is asked:
        // sample for sample, so the queue's counters follow the device exactly.
        resampling_ = false;
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t chunk = std::min(frames - done, kPullBlock);
            queue_.render(pullSamples_.data(), chunk);
            for (std::size_t i = 0; i < chunk; ++i) {
                out[done + i] = static_cast<float>(pullSamples_[i] / 32768.0);
            }
            done += chunk;
        }
    } else {
        if (!resampling_) {
            src_reset(resampler_);
            resampling_ = true;
        }
        std::size_t done = 0;
        while (done < frames) {
            const long got =
                src_callback_read(resampler_, ratio, static_cast<long>(frames - done), out + done);
            if (got <= 0) {
                std::fill(out + done, out + frames, 0.0f);
                break;
            }
            done += static_cast<std::size_t>(got);
        }
    }
    const auto volume = static_cast<float>(volume_.load(std::memory_order_relaxed));
    for (std::size_t i = 0; i < frames; ++i) {
        out[i] = std::clamp(out[i] * volume, -1.0f, 1.0f);
    }
}

} // namespace sstv::audio
