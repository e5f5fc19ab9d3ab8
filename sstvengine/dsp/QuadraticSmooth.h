// Smoothing that keeps slopes and curves: at every point, the value of the
// quadratic fitted by least squares to the points within `half` either side
// (the Savitzky-Golay weights for the middle point). Near the ends the
// window shrinks so it stays centred, and the end points stay as they are.
// A straight line or a parabola comes out unchanged; scatter from one point
// to the next falls (to 0.33 of its power over seven points).
#pragma once

#include <algorithm>
#include <vector>

namespace sstv::dsp {

inline std::vector<double> quadraticSmooth(const std::vector<double>& y, int half) {
    const int n = static_cast<int>(y.size());
    std::vector<double> out(y.size());
    for (int i = 0; i < n; ++i) {
        const int k = std::max(0, std::min({half, i, n - 1 - i}));
        // Weight (a - 15 j^2) / b at point i + j, for j from -k to k.
        const double kk = static_cast<double>(k) * k;
        const double a = 3.0 * (3.0 * kk + 3.0 * k - 1.0);
        const double b = (2.0 * k + 1.0) * (4.0 * kk + 4.0 * k - 3.0);
        double sum = 0.0;
        for (int j = -k; j <= k; ++j)
            sum += (a - 15.0 * j * j) / b * y[static_cast<size_t>(i + j)];
        out[static_cast<size_t>(i)] = sum;
    }
    return out;
}

} // namespace sstv::dsp
