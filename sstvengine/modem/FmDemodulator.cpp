#include "modem/FmDemodulator.h"

#include "dsp/Dot.h"
#include "dsp/FirDesign.h"
#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

// The band filter's skirts: 300 Hz from the band edge to 50 dB down. Its
// length is fixed by that width alone, so the band can change without the
// delay changing.
constexpr double kTransitionHz = 450.0;
// A band that undoes a receiver's response (setResponse) has taps over three
// times that length (some 20 ms), so its gain can follow a response that
// falls by 20 dB in 200 Hz (over the flat band's length it follows the
// response smoothed over 300 Hz, and a tone beside a peak keeps 3 dB less
// than its flat signal-to-noise ratio). The other bands take the middle
// third and leave the rest zero, which the filter skips: only a picture
// whose band undoes a response costs the longer filter. The delay is the
// long filter's always, so a band set at a picture's start changes none.
constexpr int kResponseSpan = 3;
constexpr double kStopDb = 50.0;
// The lowest edge: the skirt below it ends at -450 Hz, well above the
// mirror images of the tones (-1,100 Hz less an offset).
constexpr double kMirrorGuardHz = -150.0;

// The two filters' dot products, once for every sample: built for AVX2 too
// (VectorClones.h), where each of dot()'s eight partial sums is one lane.
SSTV_VECTOR_CLONES float filterDot(const float* a, const float* b, int n) {
    return dsp::dot(a, b, n);
}

// The band filter's two parts, each summed exactly as dot() sums it: in one
// pass (dot2) on any x86-64, where each part's eight partial sums take two
// registers; with AVX2 they fit one, which dot() itself is compiled to.
#if defined(SSTV_HAVE_VECTOR_CLONES)
__attribute__((target("default")))
#endif
void filterDot2(const float* a1, const float* a2, const float* b, int n, float& s1, float& s2) {
    dsp::dot2(a1, a2, b, n, s1, s2);
}

#if defined(SSTV_HAVE_VECTOR_CLONES)
__attribute__((target("avx2"))) void filterDot2(const float* a1, const float* a2, const float* b, int n,
                                                float& s1, float& s2) {
    s1 = dsp::dot(a1, b, n);
    s2 = dsp::dot(a2, b, n);
}
#endif

} // namespace

double FmDemodulator::maxHighHz() const {
    return std::min(4500.0, outputRate() / 2.0 - 700.0);
}

void FmDemodulator::configure(int inputRate) {
    rate_ = std::clamp(inputRate, kMinRate, kMaxRate);
    d_ = std::max(1, rate_ / 11000);
    const double internal = static_cast<double>(rate_) / d_;
    if (d_ > 1) {
        // Nothing that folds onto the widest band survives the decimation.
        const double top = maxHighHz();
        h1_ = dsp::designLowPass(rate_, top, internal - top, 55.0);
    } else {
        h1_.assign(1, 1.0f);
    }
    g1_ = (static_cast<double>(h1_.size()) - 1.0) / 2.0;
    // Zeros at the oldest end make whole blocks of 8 taps; the delay stays.
    h1_.insert(
        h1_.begin(),
        static_cast<size_t>(dsp::paddedTaps(static_cast<int>(h1_.size())) - static_cast<int>(h1_.size())),
        0.0f);
    flatTaps_ = dsp::lowPassLength(internal, 0.0, kTransitionHz, kStopDb);
    taps2_ = (kResponseSpan * flatTaps_) | 1;
    g2_ = (static_cast<double>(taps2_) - 1.0) / 2.0;
    line2_.resize(dsp::paddedTaps(taps2_));
    oscStep_ = std::polar(1.0, -2.0 * M_PI * kCentreHz / internal);
    setListeningBand();
    reset();
}

void FmDemodulator::setBand(double lowHz, double highHz, double tiltDb, double pivotHz) {
    if (rate_ == 0)
        return;
    const double internal = outputRate();
    lowHz = std::max(lowHz, kMirrorGuardHz);
    highHz = std::clamp(highHz, lowHz + 200.0, maxHighHz());
    lowHz_ = lowHz;
    highHz_ = highHz;
    tiltDb_ = std::clamp(tiltDb, -kMaxTiltDb, kMaxTiltDb);
    // A low-pass of half the band's width, turned up to the band's middle.
    const double half = (highHz - lowHz) / 2.0, mid = (highHz + lowHz) / 2.0;
    const std::vector<double> proto =
        dsp::designLowPassOfLength(internal, half + kTransitionHz / 2.0, flatTaps_, kStopDb);
    const int shift = (taps2_ - flatTaps_) / 2;
    // Zeros at the oldest end make whole blocks of 8 taps.
    const int pad = dsp::paddedTaps(taps2_) - taps2_;
    h2re_.assign(static_cast<size_t>(taps2_ + pad), 0.0f);
    h2im_.assign(static_cast<size_t>(taps2_ + pad), 0.0f);
    // The delay line is oldest first: tap i weighs the sample taps2_-1-i back.
    const double w = 2.0 * M_PI * mid / internal;
    std::vector<std::complex<double>> g(static_cast<size_t>(taps2_));
    for (int i = 0; i < taps2_; ++i) {
        const double k = (taps2_ - 1 - i) - g2_; // delay relative to the middle
        const int j = i - shift;
        g[i] = j >= 0 && j < flatTaps_ ? proto[static_cast<size_t>(j)] * std::polar(1.0, w * k) : 0.0;
        h2re_[static_cast<size_t>(pad + i)] = static_cast<float>(g[i].real());
        h2im_[static_cast<size_t>(pad + i)] = static_cast<float>(g[i].imag());
    }
    if (!response_.empty())
        undoResponse(half + kTransitionHz / 2.0, mid, pivotHz);
    else if (tiltDb_ != 0.0)
        equalise(half + kTransitionHz / 2.0, mid, pivotHz);
    // The noise z carries from white input: E[z[n] conj(z[n-L])] is
    // sum_k g_k conj(g_{k-L}) (k counting delays), turned by the mixer.
    double e0 = 0.0;
    for (const auto& v : g)
        e0 += std::norm(v);
    for (int lag = 0; lag <= kMaxLag; ++lag) {
        std::complex<double> e = 0.0;
        // Delay k of tap i is taps2_-1-i: delay k and k-L are taps i and i+L.
        for (int i = 0; i + lag < taps2_; ++i)
            e += g[i] * std::conj(g[i + lag]);
        corr_[lag] = e0 > 0.0 ? e / e0 * std::polar(1.0, -2.0 * M_PI * kCentreHz * lag / internal) : 0.0;
    }
    noiseBw_ = e0 * internal;
    // The taps that can be other than zero, in whole blocks of 8.
    const int total = static_cast<int>(h2re_.size());
    if (response_.empty()) {
        activeFrom_ = (pad + shift) / 8 * 8;
        activeTaps_ = std::min(total - activeFrom_, dsp::paddedTaps(pad + shift + flatTaps_ - activeFrom_));
    } else {
        activeFrom_ = 0;
        activeTaps_ = total;
    }
    if (!response_.empty())
        shapeNoise(response_);
    else if (tiltDb_ != 0.0 && !noiseShape_.empty())
        shapeNoise(noiseShape_);
}

// The noise correlation of a tilted band from the noise's measured shape:
// its density through the band's taps. (Its power is left as the flat
// band's: taken from the shape too, it moved the pixels' lag and cost
// Robot 36 and PD120 a tenth of their SSIM under a straight tilt.)
void FmDemodulator::shapeNoise(const NoiseShape& noise) {
    const double internal = outputRate();
    constexpr double kStepHz = 10.0;
    std::complex<double> sum[kMaxLag + 1] = {};
    for (double f = -internal / 2.0; f < internal / 2.0; f += kStepHz) {
        const double p = std::norm(responseAt(f)) * noise.at(std::fabs(f));
        const std::complex<double> step = std::polar(1.0, 2.0 * M_PI * f / internal);
        std::complex<double> ahead = p;
        for (int lag = 0; lag <= kMaxLag; ++lag) {
            sum[lag] += ahead;
            ahead *= step;
        }
    }
    if (!(sum[0].real() > 0.0))
        return;
    for (int lag = 0; lag <= kMaxLag; ++lag)
        corr_[lag] = sum[lag] / sum[0].real() * std::polar(1.0, -2.0 * M_PI * kCentreHz * lag / internal);
}

// The band filter's taps again with the inverse of the tilt across its band
// (same length, same delay); its noise figures stay the flat band's.
void FmDemodulator::equalise(double cutoffHz, double midHz, double pivotHz) {
    const double internal = outputRate();
    // Relative to the band's middle (the prototype's 0 Hz).
    dsp::GainSlope slope;
    slope.dbPerHz = -tiltDb_ / 1200.0;
    slope.fromHz = (tiltDb_ < 0.0 ? kEqualiseLowestHz : kEqualiseLowHz) - midHz;
    slope.toHz = kEqualiseHighHz - midHz;
    // 0 dB at pivotHz.
    const double scale = 1.0 / slope.gainAt(pivotHz - midHz);
    const std::vector<std::complex<double>> proto =
        dsp::designSlopedLowPassOfLength(internal, cutoffHz, flatTaps_, kStopDb, slope);
    const int pad = dsp::paddedTaps(taps2_) - taps2_;
    const int shift = (taps2_ - flatTaps_) / 2;
    const double w = 2.0 * M_PI * midHz / internal;
    for (int i = 0; i < taps2_; ++i) {
        const int delay = taps2_ - 1 - i;
        const int j = delay - shift;
        const std::complex<double> g = j >= 0 && j < flatTaps_ ?
            scale * proto[static_cast<size_t>(j)] * std::polar(1.0, w * (delay - g2_)) : 0.0;
        h2re_[static_cast<size_t>(pad + i)] = static_cast<float>(g.real());
        h2im_[static_cast<size_t>(pad + i)] = static_cast<float>(g.imag());
    }
}

// The band filter's taps again with the inverse of the receiver's response
// across its band (same length, same delay).
void FmDemodulator::undoResponse(double cutoffHz, double midHz, double pivotHz) {
    const double internal = outputRate();
    const double pivot = response_.at(pivotHz);
    // The amplitude that brings the noise's density at f to the pivot's.
    auto gain = [&](double f) {
        const double db = 10.0 * std::log10(pivot / response_.at(std::fabs(f + midHz)));
        return std::pow(10.0, std::clamp(db, -kMaxTiltDb, kMaxTiltDb) / 20.0);
    };
    const std::vector<std::complex<double>> proto =
        dsp::designShapedLowPassOfLength(internal, cutoffHz, taps2_, kStopDb, gain);
    const int pad = dsp::paddedTaps(taps2_) - taps2_;
    const double w = 2.0 * M_PI * midHz / internal;
    for (int i = 0; i < taps2_; ++i) {
        const int delay = taps2_ - 1 - i;
        const std::complex<double> g = proto[static_cast<size_t>(delay)] * std::polar(1.0, w * (delay - g2_));
        h2re_[static_cast<size_t>(pad + i)] = static_cast<float>(g.real());
        h2im_[static_cast<size_t>(pad + i)] = static_cast<float>(g.imag());
    }
}

double FmDemodulator::gainAt(double hz) const {
    return std::abs(responseAt(hz));
}

std::complex<double> FmDemodulator::responseAt(double hz) const {
    // Tap i weighs the sample taps - 1 - i back.
    const int taps = static_cast<int>(h2re_.size());
    const std::complex<double> step = std::polar(1.0, -2.0 * M_PI * hz / outputRate());
    std::complex<double> turn = 1.0, sum = 0.0;
    for (int i = taps - 1; i >= 0; --i) {
        sum += std::complex<double>(h2re_[static_cast<size_t>(i)], h2im_[static_cast<size_t>(i)]) * turn;
        turn *= step;
    }
    return sum;
}

void FmDemodulator::reset() {
    in1_.assign(h1_.empty() ? 0 : h1_.size() - 1, 0.0f);
    line2_.clear();
    phase1_ = 0;
    osc_ = {1.0, 0.0};
    oscCount_ = 0;
}

void FmDemodulator::process(const int16_t* in, size_t n, std::vector<DemodSample>& out) {
    std::vector<float> decimated;
    decimate(in, n, decimated);
    for (const float x : decimated)
        out.push_back(bandSample(x));
}

void FmDemodulator::decimate(const int16_t* in, size_t n, std::vector<float>& out) {
    if (rate_ == 0 || in == nullptr)
        return;
    constexpr float kScale = 1.0f / 32768.0f;
    if (d_ == 1) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(in[i] * kScale);
        return;
    }
    // In slices, so the input array stays small whatever the block.
    constexpr size_t kSlice = 4096;
    for (size_t from = 0; from < n; from += kSlice)
        decimateSlice(in + from, std::min(kSlice, n - from), out);
}

void FmDemodulator::decimateSlice(const int16_t* in, size_t n, std::vector<float>& out) {
    constexpr float kScale = 1.0f / 32768.0f;
    const int taps = static_cast<int>(h1_.size());
    const size_t kept = h1_.size() - 1;
    in1_.resize(kept + n);
    for (size_t i = 0; i < n; ++i)
        in1_[kept + i] = in[i] * kScale;
    // Input sample i of the slice completes an output when it is the d-th
    // since the last one; that output's window ends with it, so it starts
    // at array index i (the kept samples come first).
    for (size_t i = static_cast<size_t>(d_ - 1 - phase1_); i < n; i += static_cast<size_t>(d_))
        out.push_back(filterDot(h1_.data(), in1_.data() + i, taps));
    phase1_ = static_cast<int>((static_cast<size_t>(phase1_) + n) % static_cast<size_t>(d_));
    // The newest samples are the next slice's history.
    std::copy(in1_.end() - static_cast<std::ptrdiff_t>(kept), in1_.end(), in1_.begin());
    in1_.resize(kept);
}

DemodSample FmDemodulator::bandSample(float x) {
    line2_.push(x);
    float fr, fi;
    filterDot2(h2re_.data() + activeFrom_, h2im_.data() + activeFrom_, line2_.window() + activeFrom_, activeTaps_,
               fr, fi);
    const double yr = fr, yi = fi;
    // Turned down by the centre; scaled so that full-scale input gives
    // |z|^2 near 2,500. (Written out: the library's complex product checks
    // for infinities on every call.)
    const double cr = osc_.real(), ci = osc_.imag();
    const double zr = (yr * cr - yi * ci) * 100.0, zi = (yr * ci + yi * cr) * 100.0;
    const double sr = oscStep_.real(), si = oscStep_.imag();
    osc_ = {cr * sr - ci * si, cr * si + ci * sr};
    if (++oscCount_ == 1024) {
        oscCount_ = 0;
        osc_ /= std::abs(osc_);
    }
    return {static_cast<float>(zr), static_cast<float>(zi)};
}

} // namespace sstv
