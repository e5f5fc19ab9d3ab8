// The symmetric Hann window of n points, sampled at the middles of n equal
// steps: a block's spectrum with little leakage from a strong tone or band
// edge beside the bins read.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace sstv::dsp {

inline std::vector<double> hannWindow(std::size_t n) {
    std::vector<double> window(n);
    for (std::size_t i = 0; i < n; ++i)
        window[i] =
            0.5 - 0.5 * std::cos(2.0 * M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(n));
    return window;
}

} // namespace sstv::dsp
