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

// The dot products of b with a1 and with a2 in one pass over b (a complex
// filter's two parts), each summed exactly as dot() sums it: lo / hi hold
// its partial sums 0-3 / 4-7, in halves the compiler keeps in registers.
inline void dot2(const float* a1, const float* a2, const float* b, int n, float& s1, float& s2) {
    float lo1[4] = {0, 0, 0, 0}, hi1[4] = {0, 0, 0, 0}, lo2[4] = {0, 0, 0, 0}, hi2[4] = {0, 0, 0, 0};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int k = 0; k < 4; ++k) {
            lo1[k] += a1[i + k] * b[i + k];
            hi1[k] += a1[i + 4 + k] * b[i + 4 + k];
            lo2[k] += a2[i + k] * b[i + k];
            hi2[k] += a2[i + 4 + k] * b[i + 4 + k];
        }
    s1 = ((lo1[0] + hi1[0]) + (lo1[1] + hi1[1])) + ((lo1[2] + hi1[2]) + (lo1[3] + hi1[3]));
    s2 = ((lo2[0] + hi2[0]) + (lo2[1] + hi2[1])) + ((lo2[2] + hi2[2]) + (lo2[3] + hi2[3]));
    for (; i < n; ++i) {
        s1 += a1[i] * b[i];
        s2 += a2[i] * b[i];
    }
}

// n rounded up to a multiple of 8 (filters padded with leading zeros, the
// oldest end, keep their delay).
inline int paddedTaps(int n) {
    return (n + 7) / 8 * 8;
}

} // namespace sstv::dsp
