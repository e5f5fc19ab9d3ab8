// The 4-term Blackman-Harris window of n points, sampled at the middles of n
// equal steps: its sidelobes lie 92 dB down, so noise 60 dB under a tone a
// few bins away is read unspoilt.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace sstv::dsp {

inline std::vector<double> blackmanHarrisWindow(std::size_t n) {
    std::vector<double> window(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double x = 2.0 * M_PI * (static_cast<double>(i) + 0.5) / static_cast<double>(n);
        window[i] = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2.0 * x) - 0.01168 * std::cos(3.0 * x);
    }
    return window;
}

} // namespace sstv::dsp
