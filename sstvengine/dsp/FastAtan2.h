// atan2 by octant reduction and a minimax polynomial: absolute error below
// 1e-5 rad, several times faster than the library call. The FM discriminator
// calls it once per sample, and the picture's pixel values once per pixel in
// blocks; it has no branches (every step is computed and the octant picks
// among them), so a loop over a block becomes vector code.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

namespace sstv::dsp {

inline float fastAtan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mx = std::max(ax, ay), mn = std::min(ax, ay);
    // The smallest normal float as the divisor's floor turns (0, 0) into 0
    // and leaves every other quotient as it is.
    const float z = mn / std::max(mx, std::numeric_limits<float>::min());
    const float z2 = z * z;
    const float r =
        z * (0.99997726f +
             z2 * (-0.33262347f +
                   z2 * (0.19354346f + z2 * (-0.11643287f + z2 * (0.05265332f + z2 * -0.01172120f)))));
    const float steep = 1.57079637f - r;
    const float r1 = ay > ax ? steep : r;
    const float back = 3.14159274f - r1;
    const float r2 = x < 0.0f ? back : r1;
    const float below = -r2;
    return y < 0.0f ? below : r2;
}

} // namespace sstv::dsp
