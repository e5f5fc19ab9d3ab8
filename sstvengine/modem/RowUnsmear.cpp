#include "modem/RowUnsmear.h"

#include "dsp/VectorClones.h"
#include "modem/FmDemodulator.h"
#include "modem/ModeTable.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

double sinc(double x) {
    return std::fabs(x) < 1e-9 ? 1.0 : std::sin(x) / x;
}

// The band filter's response to a change of frequency at `hz`: the change's
// two sidebands either side of the tone, each passed by the band (flat over
// `bandHz` about the tones' middle, falling to nothing 300 Hz further out),
// averaged over the picture tones. `squared`: the response to noise, whose
// sidebands add in power.
double bandResponse(double hz, double bandHz, bool squared) {
    if (!(bandHz > 0.0))
        return 1.0;
    auto pass = [&](double f) {
        const double beyond = std::fabs(f - FmDemodulator::kCentreHz) - 0.5 * bandHz;
        const double g = std::clamp(1.0 - beyond / 300.0, 0.0, 1.0);
        return squared ? g * g : g;
    };
    constexpr int kTones = 9;
    double sum = 0.0;
    for (int i = 0; i < kTones; ++i) {
        const double tone = kBlackHz + (kWhiteHz - kBlackHz) * i / (kTones - 1);
        sum += 0.5 * (pass(tone + hz) + pass(tone - hz));
    }
    return sum / kTones;
}

} // namespace

void RowUnsmear::configure(double pixelMs, double lagMs, double bandHz) {
    if (pixelMs == pixelMs_ && lagMs == lagMs_ && bandHz == bandHz_)
        return;
    pixelMs_ = pixelMs, lagMs_ = lagMs, bandHz_ = bandHz;
    designedFor_ = -1.0;
    constexpr int kAliases = 3;
    const double span = this->span();
    const double pixelHz = 1000.0 / pixelMs;
    response_.assign(kGrid + 1, 0.0);
    noise_.assign(kGrid + 1, 0.0);
    for (int j = 0; j <= kGrid; ++j) {
        const double w = M_PI * j / kGrid;
        double h = 0.0, n = 0.0;
        // The values sample the measured frequency once a pixel: frequencies
        // a whole turn per pixel apart fold onto each other.
        for (int m = -kAliases; m <= kAliases; ++m) {
            const double v = w + 2.0 * M_PI * m;
            const double hz = std::fabs(v) / (2.0 * M_PI) * pixelHz;
            // Measured over the pixel and the product's span ...
            const double window = sinc(0.5 * v) * sinc(0.5 * v * span);
            // ... of a picture that is constant over each pixel.
            h += sinc(0.5 * v) * window * bandResponse(hz, bandHz, false);
            n += v * v * window * window * bandResponse(hz, bandHz, true);
        }
        response_[static_cast<size_t>(j)] = h;
        noise_[static_cast<size_t>(j)] = n;
    }
    double mean = 0.0;
    for (int j = 0; j <= kGrid; ++j)
        mean += noise_[static_cast<size_t>(j)] * (j == 0 || j == kGrid ? 0.5 : 1.0);
    mean /= kGrid;
    for (double& n : noise_)
        n = (1.0 - kWhite) * n / std::max(mean, 1e-12) + kWhite;
    signal_.resize(kGrid + 1);
    for (int j = 0; j <= kGrid; ++j)
        signal_[static_cast<size_t>(j)] = kSignal / (2.0 - 2.0 * std::cos(M_PI * j / kGrid) + 1e-6);
    // The inverse transform's cosines (the ends of the grid count half),
    // with the Hann window.
    basis_.resize(static_cast<size_t>(kReach + 1) * (kGrid + 1));
    for (int k = 0; k <= kReach; ++k)
        for (int j = 0; j <= kGrid; ++j)
            basis_[static_cast<size_t>(k) * (kGrid + 1) + static_cast<size_t>(j)] =
                (j == 0 || j == kGrid ? 0.5 : 1.0) * std::cos(M_PI * j * k / kGrid) * 0.5 *
                (1.0 + std::cos(M_PI * k / (kReach + 1))) / kGrid;
    gain_.resize(kGrid + 1);
}

double RowUnsmear::alongNoiseGain() const {
    if (noise_.size() != kGrid + 1)
        return 1.0; // not configured: no smear known, take the noise as white's worst case
    double kept = 0.0, all = 0.0;
    for (int j = 0; j <= kGrid; ++j) {
        const double h = 0.5 * (1.0 + std::cos(M_PI * j / kGrid));
        const double n = (j == 0 || j == kGrid ? 0.5 : 1.0) * noise_[static_cast<size_t>(j)];
        kept += h * h * n;
        all += n;
    }
    return all > 0.0 ? std::sqrt(kept / all) : 1.0;
}

const std::vector<float>& RowUnsmear::taps(double noise) {
    // In steps of a sixteenth of an octave: rows whose noise hardly differs
    // share one design.
    const double step = std::exp2(std::round(16.0 * std::log2(std::max(noise, 1e-3))) / 16.0);
    if (step != designedFor_)
        design(step);
    return taps_;
}

void RowUnsmear::design(double noise) {
    designedFor_ = noise;
    for (int j = 0; j <= kGrid; ++j) {
        const double h = response_[static_cast<size_t>(j)];
        const double s = signal_[static_cast<size_t>(j)];
        const double n = noise * noise * noise_[static_cast<size_t>(j)] + 1e-9;
        gain_[static_cast<size_t>(j)] = h * s / (h * h * s + n);
    }
    // Back to taps (symmetric), shortened by a Hann window, with gain 1 at
    // 0 so that flat areas keep their level.
    taps_.assign(2 * kReach + 1, 0.0f);
    double sum = 0.0;
    for (int k = 0; k <= kReach; ++k) {
        const double* basis = &basis_[static_cast<size_t>(k) * (kGrid + 1)];
        double g = 0.0;
        for (int j = 0; j <= kGrid; ++j)
            g += gain_[static_cast<size_t>(j)] * basis[j];
        taps_[static_cast<size_t>(kReach + k)] = taps_[static_cast<size_t>(kReach - k)] =
            static_cast<float>(g);
        sum += k == 0 ? g : 2.0 * g;
    }
    for (float& t : taps_)
        t = static_cast<float>(t / sum);
}

SSTV_VECTOR_CLONES void RowUnsmear::apply(const float* __restrict in, float* __restrict out, int width,
                                          double noise) {
    const float* g = taps(noise).data() + kReach;
    // Near the ends the end values stand in; between, every tap is inside
    // the row and the loop needs no bounds.
    auto edge = [&](int x) {
        float v = 0.0f;
        for (int k = -kReach; k <= kReach; ++k)
            v += g[k] * in[std::clamp(x + k, 0, width - 1)];
        out[x] = v;
    };
    const int inner0 = std::min(kReach, width), inner1 = std::max(inner0, width - kReach);
    for (int x = 0; x < inner0; ++x)
        edge(x);
    // In blocks of a fixed length, which the compiler turns into vector
    // code; every value sums its taps in the same order either way.
    constexpr int kLanes = 8;
    int x = inner0;
    for (; x + kLanes <= inner1; x += kLanes) {
        float v[kLanes];
        for (int i = 0; i < kLanes; ++i)
            v[i] = g[0] * in[x + i];
        for (int k = 1; k <= kReach; ++k)
            for (int i = 0; i < kLanes; ++i)
                v[i] += g[k] * (in[x + i - k] + in[x + i + k]);
        for (int i = 0; i < kLanes; ++i)
            out[x + i] = v[i];
    }
    for (; x < inner1; ++x) {
        float v = g[0] * in[x];
        for (int k = 1; k <= kReach; ++k)
            v += g[k] * (in[x - k] + in[x + k]);
        out[x] = v;
    }
    for (int x = inner1; x < width; ++x)
        edge(x);
}

} // namespace sstv
