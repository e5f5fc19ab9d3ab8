/*
 * Turns audio into a constant-amplitude signal that keeps only the phase within a band. hardLimit
 * transforms the whole recording at once, weights the positive frequencies and drops the rest,
 * transforms back to a complex signal and writes the cosine of each sample's angle. The local fft
 * works in place and needs a power-of-two length, which hardLimit provides by padding with zeros.
 */
#include "signal/HardLimiter.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>

namespace sstv::test {
namespace {

// In place, radix 2: X[k] = sum x[n] e^{-+2 pi i k n / N} (inverse unscaled).
void fft(std::vector<std::complex<double>>& x, bool inverse) {
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i) {
        // Bit-reversed counting: j follows i with its bits mirrored, for n = 8 giving 4, 2, 6. The
        // i < j test swaps each pair once.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, (inverse ? 2.0 : -2.0) * M_PI / static_cast<double>(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

} // namespace

std::vector<int16_t> hardLimit(const std::vector<int16_t>& audio, int rate, double amplitude, double lowHz,
                               double highHz) {
    size_t n = 1;
    while (n < audio.size())
        n <<= 1;
    std::vector<std::complex<double>> x(n);
    std::copy(audio.begin(), audio.end(), x.begin());
    fft(x, false);
    // The analytic signal's band: positive frequencies only, doubled, with
    // raised-cosine edges.
    constexpr double kEdgeHz = 200.0;
    // With lowHz 1000 the gain factor is 0 at 900 Hz, 0.5 at 1000 and 1 at 1100.
    auto edge = [](double d) { return d <= -0.5 ? 0.0 : d >= 0.5 ? 1.0 : 0.5 + 0.5 * std::sin(M_PI * d); };
    for (size_t k = 0; k < n; ++k) {
        const double hz = static_cast<double>(k) * rate / static_cast<double>(n);
        const double gain = k < n / 2 ? 2.0 * edge((hz - lowHz) / kEdgeHz) * edge((highHz - hz) / kEdgeHz) : 0.0;
        x[k] *= gain;
    }
    // The missing 1/N does no harm: only angles and sizes relative to the peak are used.
    fft(x, true);
    double peak = 0.0;
    for (size_t i = 0; i < audio.size(); ++i)
        peak = std::max(peak, std::abs(x[i]));
    std::vector<int16_t> out(audio.size(), 0);
    const double a = amplitude * 32767.0;
    for (size_t i = 0; i < audio.size(); ++i)
        if (std::abs(x[i]) > 1e-9 * peak)
            out[i] = static_cast<int16_t>(std::lround(a * std::cos(std::arg(x[i]))));
    return out;
}

} // namespace sstv::test
