// The demodulated signal of a stretch of the input, addressed by absolute
// sample number on the demodulator's output clock: the complex band signal z
// (FmDemodulator; its 0 Hz is FmDemodulator::kCentreHz). Sample j stands for
// the interval (j-1, j].
//
// at(j) is the frequency in Hz of sample j, or over a short window centred on
// j (setSmoothing: the sync and edge detectors' view in noise); integral()
// integrates it. productSum()
// integrates the lag products z[n] conj(z[n-lag]) exactly between any two
// real times: the angle of that sum over lag is the interval's mean
// frequency, every sample weighted by its power.
#pragma once

#include "dsp/LargeBufferAllocator.h"
#include "modem/FmDemodulator.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sstv {

class FrequencyTrack {
public:
    // The rate of the samples: the Hz scale. Clears the smoothing.
    void setRate(double rate);
    // Length in ms of the window at() averages over (0: one sample).
    void setSmoothing(double ms);
    double rate() const { return rate_; }
    void clear(int64_t startIndex = 0) {
        data_.clear();
        base_ = startIndex;
    }
    void reserve(size_t n) { data_.reserve(n); }
    void push(const DemodSample& s);

    int64_t begin() const { return base_; }
    int64_t end() const { return base_ + static_cast<int64_t>(data_.size()); }
    // Sample j; zero outside the held samples.
    std::complex<float> z(int64_t j) const {
        if (j < base_ || j >= end())
            return {};
        const Stored& s = data_[static_cast<size_t>(j - base_)];
        return {s.re * kUnit, s.im * kUnit};
    }
    float power(int64_t j) const { return std::norm(z(j)); }

    // Frequency in Hz around sample j, or around the nearest held sample
    // when j is outside (never out of bounds).
    // With `noise`, the mean lag-1 product that noise alone leaves is taken
    // off first (it pulls every frequency towards the band's middle).
    float at(int64_t j, std::complex<float> noise = {}) const;
    // Integral of at() over [a, b] (track time), in Hz x samples.
    double integral(double a, double b) const;
    double mean(double a, double b) const {
        return b > a ? integral(a, b) / (b - a) : at(static_cast<int64_t>(a));
    }
    // Integral over [a, b] of z[n] conj(z[n-lag]); nothing outside the held
    // samples.
    std::complex<double> productSum(double a, double b, int lag) const;
    // The length of the mean of the lag products z[n] conj(z[n-lag]) over
    // the samples in (a, b], each taken at unit length: 1 for a steady
    // tone, however its amplitude moves; less as noise scatters its phase.
    // 0 when no sample is held.
    double phaseCoherence(double a, double b, int lag) const;
    // Hz from the angle of a lag product.
    double hzOf(std::complex<double> product, int lag) const;

    // Forgets samples before j (amortised: the storage moves rarely).
    void discardBefore(int64_t j);

private:
    // z(j) conj(z(j - lag)), written out: the library's product checks for
    // infinities every time.
    std::complex<float> lagProduct(int64_t j, int lag) const {
        const std::complex<float> x = z(j), y = z(j - lag);
        return {x.real() * y.real() + x.imag() * y.imag(), x.imag() * y.real() - x.real() * y.imag()};
    }

    // Samples are kept as 16-bit pairs: a full-scale input gives |z| near
    // 50 (FmDemodulator), stored as 16,000; louder samples are shortened,
    // never turned, so their phase stays exact. The steps are finer than the
    // 16-bit input's own, and the track takes half the memory.
    static constexpr float kPerUnit = 320.0f;
    static constexpr float kUnit = 1.0f / kPerUnit;
    struct Stored {
        int16_t re, im;
    };
    // A picture's whole track is kept: megabytes for a long one.
    std::vector<Stored, dsp::LargeBufferAllocator<Stored>> data_;
    int64_t base_ = 0;
    int half_ = 0;
    double rate_ = 11025.0;
};

} // namespace sstv
