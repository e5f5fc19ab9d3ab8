/*
 * Stores the band signal as scaled 16-bit pairs and derives frequency from the angle between
 * samples a lag apart. Samples enter by push() and leave by discardBefore(), which moves the base
 * index with them, so absolute sample numbers stay valid. Setting the rate clears the smoothing,
 * so the smoothing must be set after it.
 */
#include "modem/FrequencyTrack.h"

#include "dsp/FastAtan2.h"
#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace sstv {

void FrequencyTrack::push(const DemodSample& s) {
    float re = s.re * kPerUnit, im = s.im * kPerUnit;
    const float m = std::max(std::fabs(re), std::fabs(im));
    // Both parts shrink by one factor, which keeps the angle: (64000, 16000) becomes (32000,
    // 8000).
    if (m > 32000.0f) {
        const float k = 32000.0f / m;
        re *= k, im *= k;
    }
    // Rounded half away from zero; the half takes the value's sign without
    // a branch, which the noise's random signs would mispredict half the
    // time.
    auto whole = [](float v) { return static_cast<int16_t>(v + std::copysign(0.5f, v)); };
    data_.push_back({whole(re), whole(im)});
}

void FrequencyTrack::setRate(double rate) {
    rate_ = rate;
    half_ = 0;
}

void FrequencyTrack::setSmoothing(double ms) {
    // Samples on either side of the centre: 2 ms at 11,025 Hz gives 11, a window of 23.
    half_ = std::clamp(static_cast<int>(std::lround(ms / 2.0 * 1e-3 * rate_)), 0, 64);
}

// The angle spans half a turn either way, so offsets beyond rate / (2 lag) wrap: at 11,025 Hz and
// lag 4, about 1,378 Hz.
double FrequencyTrack::hzOf(std::complex<double> product, int lag) const {
    return FmDemodulator::kCentreHz +
           dsp::fastAtan2(static_cast<float>(product.imag()), static_cast<float>(product.real())) * rate_ /
               (2.0 * M_PI * lag);
}

float FrequencyTrack::at(int64_t j, std::complex<float> noise) const {
    if (data_.empty())
        return 0.0f;
    // The first held sample has no predecessor to multiply with, so the earliest usable one is
    // base_ + 1.
    j = std::clamp(j, base_ + 1, std::max(base_ + 1, end() - 1));
    const int64_t lo = std::max(j - half_, base_ + 1), hi = std::min(j + half_, end() - 1);
    std::complex<float> sum;
    for (int64_t k = lo; k <= hi; ++k)
        sum += lagProduct(k, 1);
    // The noise is a mean per product, so it is taken off once for each product summed.
    sum -= noise * static_cast<float>(hi - lo + 1);
    return static_cast<float>(hzOf(sum, 1));
}

double FrequencyTrack::integral(double a, double b) const {
    if (!(b > a) || data_.empty())
        return 0.0;
    const int64_t ja = static_cast<int64_t>(std::floor(a)) + 1;
    const int64_t jb = static_cast<int64_t>(std::ceil(b));
    if (ja >= jb)
        return at(ja) * (b - a);
    // The end samples count by the part covered: from 10.25 to 13.5, 0.75 of sample 11, all of 12
    // and 13, half of 14.
    double sum = at(ja) * (static_cast<double>(ja) - a) + at(jb) * (b - static_cast<double>(jb - 1));
    for (int64_t j = ja + 1; j <= jb - 1; ++j)
        sum += at(j);
    return sum;
}

SSTV_VECTOR_CLONES std::complex<double> FrequencyTrack::productSum(double a, double b, int lag) const {
    if (!(b > a) || data_.empty())
        return {};
    const int64_t ja = static_cast<int64_t>(std::floor(a)) + 1;
    const int64_t jb = static_cast<int64_t>(std::ceil(b));
    if (ja >= jb)
        return std::complex<double>(lagProduct(ja, lag)) * (b - a);
    std::complex<double> sum = std::complex<double>(lagProduct(ja, lag)) * (static_cast<double>(ja) - a) +
                               std::complex<double>(lagProduct(jb, lag)) * (b - static_cast<double>(jb - 1));
    // The loop indexes the storage unchecked, so both j and j - lag must be held; the end samples
    // above go through z(), which gives zero outside.
    const int64_t lo = std::max(ja + 1, base_ + lag);
    const int64_t hi = std::min(jb - 1, end() - 1);
    // Whole products of 16-bit pairs: exact in 64-bit integers.
    int64_t re = 0, im = 0;
    for (int64_t j = lo; j <= hi; ++j) {
        const Stored& x = data_[static_cast<size_t>(j - base_)];
        const Stored& y = data_[static_cast<size_t>(j - lag - base_)];
        // With parts held to 32,000 by push(), the two products sum to at most 2.048e9, which fits
        // in 32 bits.
        re += int32_t{x.re} * y.re + int32_t{x.im} * y.im;
        im += int32_t{x.im} * y.re - int32_t{x.re} * y.im;
    }
    return sum + std::complex<double>(static_cast<double>(re), static_cast<double>(im)) *
                     static_cast<double>(kUnit * kUnit);
}

double FrequencyTrack::phaseCoherence(double a, double b, int lag) const {
    const int64_t lo = std::max(static_cast<int64_t>(std::floor(a)) + 1, base_ + lag);
    const int64_t hi = std::min(static_cast<int64_t>(std::floor(b)), end() - 1);
    std::complex<double> sum;
    int64_t count = 0;
    for (int64_t j = lo; j <= hi; ++j) {
        const std::complex<float> p = lagProduct(j, lag);
        const float m = std::abs(p);
        // A zero product has no direction; it still counts, and so lowers the result.
        if (m > 0.0f)
            sum += std::complex<double>(p / m);
        ++count;
    }
    return count > 0 ? std::abs(sum) / static_cast<double>(count) : 0.0;
}

void FrequencyTrack::discardBefore(int64_t j) {
    const int64_t drop = std::min(j - base_, static_cast<int64_t>(data_.size()));
    // Erasing moves what remains, so it waits until at least 4,096 samples and half the storage
    // can go; begin() may therefore stay before j.
    if (drop <= 0 || drop < static_cast<int64_t>(data_.size()) / 2 || drop < 4096)
        return;
    data_.erase(data_.begin(), data_.begin() + drop);
    base_ += drop;
}

} // namespace sstv
