/*
 * Synthesises a sine block by block, carrying phase, frequency and ramp from one render() call to
 * the next, so neither a block boundary nor a new frequency makes the waveform jump.
 */
#include "audio/ToneOscillator.h"

#include "audio/SampleSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sstv::audio {

namespace {
constexpr double kRampSeconds = 0.005;
constexpr double kAmplitude = kToneAmplitude / 32768.0;
} // namespace

void ToneOscillator::setRate(double framesPerSecond) {
    if (framesPerSecond > 0.0 && std::isfinite(framesPerSecond)) {
        rate_ = framesPerSecond;
    }
}

void ToneOscillator::render(float* out, std::size_t n, double targetHz) {
    // At 44100 Hz the step is 1/220.5, so a full rise takes 221 frames.
    const double rampStep = 1.0 / (kRampSeconds * rate_);
    if (targetHz > 0.0) {
        // A target of 0 leaves the last frequency in place, so the fade-out keeps its pitch.
        currentHz_ = targetHz;
    }
    const double phaseStep = 2.0 * std::numbers::pi * currentHz_ / rate_;
    for (std::size_t i = 0; i < n; ++i) {
        ramp_ = targetHz > 0.0 ? std::min(1.0, ramp_ + rampStep) : std::max(0.0, ramp_ - rampStep);
        const double envelope = 0.5 - 0.5 * std::cos(std::numbers::pi * ramp_);
        out[i] = static_cast<float>(kAmplitude * envelope * std::sin(phase_));
        phase_ += phaseStep;
        if (phase_ >= 2.0 * std::numbers::pi) {
            phase_ -= 2.0 * std::numbers::pi;
        }
    }
    if (ramp_ == 0.0) {
        currentHz_ = 0.0;
        phase_ = 0.0;
    }
}

} // namespace sstv::audio
