/*
 * Scores how alike two pictures are by structural similarity (SSIM) of their luminance. Both are
 * reduced to brightness, blurring then gives local means, variances and covariance around each
 * pixel, and the per-pixel scores are averaged into one number.
 */
#include "PictureQuality.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// Input rows start 1024 pixels apart whatever the picture's width, so width may be at most 1024.
constexpr int kStride = 1024;

std::vector<double> luminance(const std::vector<uint32_t>& p, int width, int height) {
    std::vector<double> y(static_cast<size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            // Input uses the fixed stride, output is packed: at width 320, pixel x=5 of row 2 is
            // read from 2053 and written to 645.
            const uint32_t v = p[static_cast<size_t>(r) * kStride + x];
            y[static_cast<size_t>(r) * width + x] =
                0.299 * ((v >> 16) & 0xFF) + 0.587 * ((v >> 8) & 0xFF) + 0.114 * (v & 0xFF);
        }
    return y;
}

// Separable Gaussian blur, edges clamped.
std::vector<double> blur(const std::vector<double>& in, int width, int height) {
    constexpr int kReach = 5;
    double w[kReach + 1], sum = 0.0;
    // Only half the symmetric kernel is stored, so each weight but the centre counts twice.
    // Dividing by the sum makes all 11 taps add up to 1, which leaves flat areas unchanged.
    for (int k = 0; k <= kReach; ++k)
        sum += (k ? 2.0 : 1.0) * (w[k] = std::exp(-0.5 * k * k / (1.5 * 1.5)));
    for (double& v : w)
        v /= sum;
    std::vector<double> tmp(in.size()), out(in.size());
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            double a = 0.0;
            for (int k = -kReach; k <= kReach; ++k)
                a += w[std::abs(k)] * in[static_cast<size_t>(r) * width + std::clamp(x + k, 0, width - 1)];
            tmp[static_cast<size_t>(r) * width + x] = a;
        }
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x) {
            double a = 0.0;
            for (int k = -kReach; k <= kReach; ++k)
                a += w[std::abs(k)] * tmp[static_cast<size_t>(std::clamp(r + k, 0, height - 1)) * width + x];
            out[static_cast<size_t>(r) * width + x] = a;
        }
    return out;
}

} // namespace

// Identical pictures score 1. Width and height must be at least 1, since the mean divides by the
// pixel count.
double ssim(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height) {
    const std::vector<double> x = luminance(a, width, height), y = luminance(b, width, height);
    std::vector<double> xx(x.size()), yy(x.size()), xy(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        xx[i] = x[i] * x[i], yy[i] = y[i] * y[i], xy[i] = x[i] * y[i];
    const std::vector<double> mx = blur(x, width, height), my = blur(y, width, height);
    const std::vector<double> sxx = blur(xx, width, height), syy = blur(yy, width, height),
                              sxy = blur(xy, width, height);
    // These keep the quotient defined where both pictures are black and flat: it becomes c1*c2 /
    // (c1*c2) = 1.
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0.0;
    for (size_t i = 0; i < x.size(); ++i) {
        // Variance is the blurred square minus the square of the blurred value. Flat areas of 100
        // and 110 have none, so only the means count: 22006.5 / 22106.5, about 0.995.
        const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
        sum += ((2 * mx[i] * my[i] + c1) * (2 * cxy + c2)) /
               ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
    }
    return sum / static_cast<double>(x.size());
}

} // namespace bench
