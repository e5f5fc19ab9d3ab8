// atan2 by octant reduction and a minimax polynomial: absolute error below
// 1e-5 rad, several times faster than the library call. The FM discriminator
// calls it once per sample.
#pragma once

#include <cmath>

namespace sstv::dsp {

inline float fastAtan2(float y, float x) {
    const float ax = std::fabs(x), ay = std::fabs(y);
    const float mx = ax > ay ? ax : ay;
    const float mn = ax > ay ? ay : ax;
    if (mx == 0.0f)
        return 0.0f;
    const float z = mn / mx;
    const float z2 = z * z;
    float r = z * (0.99997726f +
                   z2 * (-0.33262347f +
                         z2 * (0.19354346f + z2 * (-0.11643287f + z2 * (0.05265332f + z2 * -0.01172120f)))));
    if (ay > ax)
        r = 1.57079637f - r;
    if (x < 0.0f)
        r = 3.14159274f - r;
    return y < 0.0f ? -r : r;
}

} // namespace sstv::dsp
