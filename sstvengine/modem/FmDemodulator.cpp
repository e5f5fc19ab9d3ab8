#include "modem/FmDemodulator.h"

#include "dsp/Dot.h"
#include "dsp/FastAtan2.h"
#include "dsp/FirDesign.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

// Stage 2 keeps the positive audio frequencies from kBottomHz up to the top
// of the band (5,000 Hz, lower at the lowest rates) and stops the negative
// ones from -kMirrorStopHz on, where the mirror images of the 1,100 to
// 2,300 Hz tones lie. The band is deliberately lopsided around the SSTV
// tones: the mirror images limit it below, nothing does above, and the
// sidebands of fast frequency steps need all the room they can get.
constexpr double kBottomHz = 100.0;
constexpr double kMirrorStopHz = 1000.0;
double topHz(double internalRate) {
    return std::min(5000.0, internalRate - 3600.0);
}

} // namespace

void FmDemodulator::configure(int inputRate) {
    rate_ = std::clamp(inputRate, kMinRate, kMaxRate);
    d_ = std::max(1, rate_ / 11000);
    const double internal = static_cast<double>(rate_) / d_;
    const double top = topHz(internal);
    if (d_ > 1) {
        // Everything that would fold into the band below top - 500 Hz is removed.
        h1_ = dsp::designLowPass(rate_, top - 500.0, internal - (top - 500.0), 60.0);
    } else {
        h1_.assign(1, 1.0f);
    }
    centreHz_ = (kBottomHz + top) / 2.0;
    const double halfPass = (top - kBottomHz) / 2.0;
    h2_ = dsp::designLowPass(internal, halfPass, centreHz_ + kMirrorStopHz, 60.0);
    g1_ = (static_cast<double>(h1_.size()) - 1.0) / 2.0;
    g2_ = (static_cast<double>(h2_.size()) - 1.0) / 2.0;
    line1_.resize(static_cast<int>(h1_.size()));
    lineRe_.resize(static_cast<int>(h2_.size()));
    lineIm_.resize(static_cast<int>(h2_.size()));
    oscStep_ = std::polar(1.0, -2.0 * M_PI * centreHz_ / internal);
    hzPerRadian_ = static_cast<float>(internal / (2.0 * M_PI));
    reset();
}

void FmDemodulator::reset() {
    line1_.clear();
    lineRe_.clear();
    lineIm_.clear();
    phase1_ = 0;
    osc_ = {1.0, 0.0};
    oscCount_ = 0;
    prevRe_ = prevIm_ = 0.0f;
}

void FmDemodulator::process(const int16_t* in, size_t n, std::vector<float>& out) {
    if (rate_ == 0 || in == nullptr)
        return;
    constexpr float kScale = 1.0f / 32768.0f;
    if (d_ == 1) {
        for (size_t i = 0; i < n; ++i)
            stage2(in[i] * kScale, out);
        return;
    }
    const int taps = static_cast<int>(h1_.size());
    for (size_t i = 0; i < n; ++i) {
        line1_.push(in[i] * kScale);
        if (++phase1_ == d_) {
            phase1_ = 0;
            stage2(dsp::dot(h1_.data(), line1_.window(), taps), out);
        }
    }
}

void FmDemodulator::stage2(float x, std::vector<float>& out) {
    lineRe_.push(static_cast<float>(x * osc_.real()));
    lineIm_.push(static_cast<float>(x * osc_.imag()));
    osc_ *= oscStep_;
    if (++oscCount_ == 1024) {
        oscCount_ = 0;
        osc_ /= std::abs(osc_);
    }
    const int taps = static_cast<int>(h2_.size());
    const float re = dsp::dot(h2_.data(), lineRe_.window(), taps);
    const float im = dsp::dot(h2_.data(), lineIm_.window(), taps);
    // Phase step from the previous sample: arg(z[j] * conj(z[j-1])).
    const float pr = re * prevRe_ + im * prevIm_;
    const float pi = im * prevRe_ - re * prevIm_;
    prevRe_ = re;
    prevIm_ = im;
    out.push_back(static_cast<float>(centreHz_) + dsp::fastAtan2(pi, pr) * hzPerRadian_);
}

} // namespace sstv
