/*
 * An iterative radix-2 transform: the reordering puts the half-size spectra side by side, so each
 * pass can merge them in place.
 */
#include "dsp/Fft.h"

#include <cmath>
#include <utility>

namespace sstv::dsp {

void fft(std::vector<std::complex<double>>& x) {
    const size_t n = x.size();
    // Bit-reversed order, then butterflies of doubling span.
    for (size_t i = 1, j = 0; i < n; ++i) {
        // Adds one to j from its top bit down; for n = 8, j runs 4, 2, 6, 1, 5, 3, 7.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j |= bit;
        // Without this test each pair would be swapped twice, back to where it began.
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * M_PI / static_cast<double>(len));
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

} // namespace sstv::dsp
