/*
 * Draws a striped test picture and measures how far a received copy sits sideways, by trying
 * whole-pixel shifts and refining the one with the least squared colour error.
 */
#include "signal/PictureMeasures.h"

#include <algorithm>

namespace sstv::test {
namespace {
constexpr int kStride = 1024;
constexpr int kRows = 768;
} // namespace

std::vector<uint32_t> greyBars(int width, int height) {
    std::vector<uint32_t> p(static_cast<size_t>(kStride) * kRows, 0xFF000000u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Columns 0 to 19 are dark (25), 20 to 39 light (230), and so on.
            const uint32_t v = (x / 20) % 2 ? 230u : 25u;
            p[static_cast<size_t>(y) * kStride + x] = 0xFF000000u | (v << 16) | (v << 8) | v;
        }
    return p;
}

double rowShift(const std::vector<uint32_t>& sent, const std::vector<uint32_t>& got, int width, int y0, int y1,
                int reach, int margin) {
    // Keeps x + s inside the width at every shift, so all shifts are scored over the same columns.
    margin = std::max(margin, reach);
    std::vector<double> err;
    int best = 0;
    for (int s = -reach; s <= reach; ++s) {
        double e = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = margin; x < width - margin; ++x) {
                const uint32_t p = sent[static_cast<size_t>(y) * kStride + x];
                const uint32_t q = got[static_cast<size_t>(y) * kStride + x + s];
                for (int c = 0; c < 24; c += 8) {
                    const double d = double((p >> c) & 0xFF) - double((q >> c) & 0xFF);
                    e += d * d;
                }
            }
        err.push_back(e);
        // Strict comparison, so a tie keeps the leftmost shift; a positive result means `got` lies
        // to the right.
        if (e < err[static_cast<size_t>(best)])
            best = s + reach;
    }
    double shift = best - reach;
    if (best > 0 && best + 1 < static_cast<int>(err.size())) {
        const double l = err[static_cast<size_t>(best - 1)], m = err[static_cast<size_t>(best)],
                     r = err[static_cast<size_t>(best + 1)];
        const double den = l - 2 * m + r;
        // Errors 4, 1, 2 give den 4 and add 0.25, towards the smaller neighbour; a flat trio would
        // divide by zero.
        if (den > 0)
            shift += 0.5 * (l - r) / den;
    }
    return shift;
}

} // namespace sstv::test
