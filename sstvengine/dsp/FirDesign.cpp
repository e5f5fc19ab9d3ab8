#include "dsp/FirDesign.h"

#include <algorithm>
#include <cmath>

namespace sstv::dsp {
namespace {

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < 1e-12 * sum)
            break;
    }
    return sum;
}

double kaiserBeta(double attenuationDb) {
    const double a = std::max(attenuationDb, 21.0);
    return a > 50.0 ? 0.1102 * (a - 8.7) : 0.5842 * std::pow(a - 21.0, 0.4) + 0.07886 * (a - 21.0);
}

// The Kaiser window at r (-1 .. 1 across it).
double kaiser(double r, double beta) {
    return besselI0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / besselI0(beta);
}

} // namespace

int lowPassLength(double rate, double passHz, double stopHz, double attenuationDb) {
    const double width = std::max(stopHz - passHz, rate * 1e-3);
    const double a = std::max(attenuationDb, 21.0);
    int n = static_cast<int>(std::ceil((a - 8.0) / (2.285 * 2.0 * M_PI * width / rate))) + 1;
    return n | 1;
}

std::vector<double> designLowPassOfLength(double rate, double cutoffHz, int taps, double attenuationDb) {
    const int n = std::max(1, taps | 1);
    const double beta = kaiserBeta(attenuationDb);
    const double cutoff = cutoffHz / rate;
    const double mid = (n - 1) / 2.0;
    std::vector<double> h(static_cast<size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i - mid;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * t) / (M_PI * t);
        const double w = n > 1 ? kaiser(t / mid, beta) : 1.0;
        h[i] = sinc * w;
        sum += h[i];
    }
    for (double& v : h)
        v /= sum;
    return h;
}

double GainSlope::gainAt(double hz) const {
    return std::pow(10.0, dbPerHz * std::clamp(hz, fromHz, toHz) / 20.0);
}

std::vector<std::complex<double>> designSlopedLowPassOfLength(double rate, double cutoffHz, int taps,
                                                              double attenuationDb, const GainSlope& slope) {
    const std::vector<double> flat = designLowPassOfLength(rate, cutoffHz, taps, attenuationDb);
    const int n = static_cast<int>(flat.size());
    const double beta = kaiserBeta(attenuationDb);
    const double mid = (n - 1) / 2.0;
    // The ideal response, slope.gainAt over -cutoffHz..cutoffHz, in three
    // pieces: flat below fromHz, exponential between, flat above toHz. Each
    // piece's inverse transform at delay t is an integral of
    // exp((a + j theta) f) over its frequencies, in closed form.
    const double lo = std::clamp(slope.fromHz, -cutoffHz, cutoffHz);
    const double hi = std::clamp(slope.toHz, lo, cutoffHz);
    const double alpha = slope.dbPerHz * std::log(10.0) / 20.0; // per Hz, of the amplitude
    auto piece = [&](double from, double to, double gainAtZero, double a, double theta) {
        const std::complex<double> s(a, theta);
        if (!(to > from))
            return std::complex<double>{};
        if (std::abs(s) * (to - from) < 1e-9)
            return gainAtZero * std::complex<double>(to - from);
        return gainAtZero * (std::exp(s * to) - std::exp(s * from)) / s;
    };
    // The flat taps' scale: the middle one is the window's peak (1) times
    // the ideal response's (2 cutoffHz / rate) over the scale.
    const double scale = flat[static_cast<size_t>(n / 2)] / (2.0 * cutoffHz / rate);
    std::vector<std::complex<double>> h(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i - mid;
        const double theta = 2.0 * M_PI * t / rate;
        const std::complex<double> ideal = piece(-cutoffHz, lo, slope.gainAt(lo), 0.0, theta) +
                                           piece(lo, hi, 1.0, alpha, theta) +
                                           piece(hi, cutoffHz, slope.gainAt(hi), 0.0, theta);
        const double w = n > 1 ? kaiser(t / mid, beta) : 1.0;
        h[static_cast<size_t>(i)] = ideal / rate * w * scale;
    }
    return h;
}

std::vector<std::complex<double>> designShapedLowPassOfLength(double rate, double cutoffHz, int taps,
                                                              double attenuationDb,
                                                              const std::function<double(double)>& gain) {
    const std::vector<double> flat = designLowPassOfLength(rate, cutoffHz, taps, attenuationDb);
    const int n = static_cast<int>(flat.size());
    const double beta = kaiserBeta(attenuationDb);
    const double mid = (n - 1) / 2.0;
    // The ideal response's inverse transform by the midpoint rule, on a grid
    // fine beside the taps' own resolution (rate / taps): a 2 Hz step turns
    // the widest delay by well under a hundredth of a turn.
    constexpr double kStepHz = 2.0;
    const int steps = std::max(1, static_cast<int>(std::ceil(2.0 * cutoffHz / kStepHz)));
    const double step = 2.0 * cutoffHz / steps;
    std::vector<double> g(static_cast<size_t>(steps));
    for (int k = 0; k < steps; ++k)
        g[static_cast<size_t>(k)] = gain(-cutoffHz + (k + 0.5) * step);
    // The flat taps' scale, as designSlopedLowPassOfLength has it.
    const double scale = flat[static_cast<size_t>(n / 2)] / (2.0 * cutoffHz / rate);
    std::vector<std::complex<double>> h(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double t = i - mid;
        const double theta = 2.0 * M_PI * t / rate;
        const std::complex<double> turn = std::polar(1.0, theta * step);
        std::complex<double> at = std::polar(1.0, theta * (-cutoffHz + 0.5 * step)), sum = 0.0;
        for (int k = 0; k < steps; ++k) {
            sum += g[static_cast<size_t>(k)] * at;
            at *= turn;
        }
        const double w = n > 1 ? kaiser(t / mid, beta) : 1.0;
        h[static_cast<size_t>(i)] = sum * step / rate * w * scale;
    }
    return h;
}

std::vector<float> designLowPass(double rate, double passHz, double stopHz, double attenuationDb) {
    const double beta = kaiserBeta(attenuationDb);
    const int n = lowPassLength(rate, passHz, stopHz, attenuationDb);
    const double cutoff = (passHz + stopHz) / 2.0 / rate; // cycles per sample
    const double mid = (n - 1) / 2.0;
    std::vector<double> h(static_cast<size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double t = i - mid;
        const double sinc = t == 0.0 ? 2.0 * cutoff : std::sin(2.0 * M_PI * cutoff * t) / (M_PI * t);
        const double w = n > 1 ? kaiser(t / mid, beta) : 1.0;
        h[i] = sinc * w;
        sum += h[i];
    }
    std::vector<float> taps(h.size());
    for (size_t i = 0; i < h.size(); ++i)
        taps[i] = static_cast<float>(h[i] / sum);
    return taps;
}

} // namespace sstv::dsp
