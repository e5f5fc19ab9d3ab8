// Dot product of two float arrays, written with independent partial sums so
// the compiler vectorises it without reassociating floating-point maths.
#pragma once

namespace sstv::dsp {

inline float dot(const float* a, const float* b, int n) {
    float acc[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 8; ++k)
            acc[k] += a[i + k] * b[i + k];
    float s = ((acc[0] + acc[4]) + (acc[1] + acc[5])) + ((acc[2] + acc[6]) + (acc[3] + acc[7]));
    for (; i < n; ++i)
        s += a[i] * b[i];
    return s;
}

// n rounded up to a multiple of 8 (filters padded with leading zeros, the
// oldest end, keep their delay).
inline int paddedTaps(int n) {
    return (n + 7) / 8 * 8;
}

} // namespace sstv::dsp
