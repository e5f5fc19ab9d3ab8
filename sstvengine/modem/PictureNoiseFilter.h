// Noise reduction of a received picture, done where it works best: on the
// per-pixel sums of the discriminator's lag products, before their angle is
// taken. Averaging those sums over neighbouring pixels is a measurement of
// the frequency over the whole neighbourhood, weighted by signal power, so
// it keeps working in noise where averaging finished pixel values (each one
// already thrown about by the noise) no longer does.
//
// Each scan channel of the mode forms a grid of rows (the luminance of a
// pair of rows shares one grid, row by row). The filter keeps every row's
// sums, measures how much neighbouring rows differ (a robust measure of the
// pixel noise, since the noise of one line is independent of the next while
// the picture mostly is not), and draws a row with a Gaussian of a width that
// follows that noise: none on a clean signal, wider as the noise grows. The
// Gaussian stops at edges: a neighbour whose value differs from the pixel's
// by clearly more than the noise explains weighs nothing, so the edges of
// colour bars, lettering and outlines stay sharp while flat parts calm.
//
// In strong noise no single pixel difference tells an edge from noise, and
// the wide Gaussian would blur small lettering into a smear. So the width is
// chosen per pixel: beside the wide estimate the filter makes a sharp one
// (about a pixel) and a medium one (two pixels), and keeps the sharp one's
// detail where the medium one departs from the wide one by more than the
// noise explains (by the pixel noise, or by the picture's typical departure
// where that is larger) over a few pixels of this row and of the row before:
// a Wiener-like share (squared), all of the detail where it stands far above
// the noise, none where the noise alone explains it. Structure such as a
// letter's stroke spans several pixels and rows and is kept, noisy but
// legible; the noise's isolated flecks and flat areas get the wide smoothing.
// The colour differences, whose detail the eye hardly sees, keep the wide
// smoothing throughout.
#pragma once

#include "modem/ModeTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace sstv {

class PictureNoiseFilter {
public:
    // How hard to smooth: the width (pixels, sigma of the Gaussian) follows
    // the measured pixel noise n (in 0..255 levels) as n / divisor, capped
    // (both 1.5 times as much for colour differences). The default gives the
    // smallest error against the sent picture on photograph-like pictures;
    // strong() is the adaptive filtering of weak signals: a visibly calmer
    // picture (about 60 % of the noise left), paid with fine detail (on a
    // test chart some 3 dB of PSNR).
    struct Strength {
        double divisor = 12.0;
        double maxSigma = 6.0;
    };
    static Strength strong() { return {5.0, 12.0}; }

    void start(const ModeSpec& mode, const Strength& strength);
    // Forgets the noise measures (the rows' sums are about to be measured
    // again).
    void clearNoise();

    int scans() const { return static_cast<int>(scanChannels_.size()); }
    Channel scanChannel(int scan) const { return scanChannels_[static_cast<size_t>(scan)]; }
    // The sums of unit `unit`'s scan `scan`: width values, written by the
    // caller before noteUnit / value.
    std::complex<float>* sums(int unit, int scan);

    // Takes the noise measure of a unit whose sums are complete; `toValue`
    // turns a sum into a 0..255 value.
    template <typename ToValue> void noteUnit(int unit, const ToValue& toValue);

    // Smoothing width for scan `scan`'s grid as the noise now stands, and
    // the pixel noise itself (0..255 levels).
    double sigma(int scan) const;
    double noise(int scan) const;

    // The smoothed values (0..255) of the row of `unit` / `scan`, using rows
    // of units up to `lastUnit` only; `toValue` as for noteUnit. Rows drawn
    // in order (each after the one above it) judge detail by both rows.
    template <typename ToValue>
    void smoothRow(int unit, int scan, int lastUnit, const ToValue& toValue, std::vector<float>& out);

private:
    // The sharp estimate whose detail is kept, and the medium one that
    // judges whether there is detail (pixels, sigma of the Gaussian).
    static constexpr double kDetailSigma = 1.0;
    static constexpr double kJudgeSigma = 2.0;
    // How far above the noise's own departure the judge must stand before
    // any detail is kept (in power): above the white noise's prediction, and
    // above the picture's typical departure.
    static constexpr double kWhiteMargin = 4.0;
    static constexpr double kTypicalMargin = 10.0;
    static constexpr int kDepartureBins = 160; // eighths of an octave of power

    void noteDeparture(int grid, float power);
    // The lower quartile of the departures noted for the grid since the
    // noise measures were cleared: noise alone, unless three quarters of the
    // picture are detail.
    double typicalDeparture(int grid) const;

    // The sums of the row of `unit` / `scan` smoothed with the edge-stopping
    // Gaussian of width `sigma`; returns how much of a pixel's noise (white,
    // in deviation) the plain Gaussian leaves.
    template <typename ToValue>
    double smooth(int unit, int scan, int lastUnit, double sigma, const ToValue& toValue,
                  std::vector<std::complex<float>>& out);
    struct Grid {
        std::vector<int> histogram; // |row difference| in half levels
        int count = 0;
    };
    int gridOf(int scan) const { return gridOfScan_[static_cast<size_t>(scan)]; }
    // Row number of unit / scan within its grid.
    int rowOf(int unit, int scan) const;
    // Unit and scan of a grid row, or false outside.
    bool cellOf(int grid, int row, int& unit, int& scan) const;
    void addDifference(int grid, double d);
    // exp(-r^2 / 2) for r = |difference| / limit, 0 from r = 3 on.
    float rangeWeight(float d, float inverseLimit) const {
        const int i = static_cast<int>(std::fabs(d) * inverseLimit * 16.0f);
        return i < 48 ? rangeTable_[static_cast<size_t>(i)] : 0.0f;
    }
    const float* valuesOf(int unit, int scan) const {
        return &values_[(static_cast<size_t>(unit) * scanChannels_.size() + static_cast<size_t>(scan)) *
                        static_cast<size_t>(width_)];
    }

    const ModeSpec* mode_ = nullptr;
    Strength strength_;
    int width_ = 0;
    std::vector<Channel> scanChannels_;
    std::vector<int> gridOfScan_;
    std::vector<std::vector<int>> gridScans_; // scans of each grid in row order within a unit
    std::vector<Grid> grids_;
    std::vector<std::complex<float>> sums_; // [unit][scan][x]
    std::vector<float> values_;             // their values, [unit][scan][x]
    std::vector<float> rangeTable_;
    std::vector<float> weights_, centre_;
    std::vector<std::complex<float>> column_, wide_, judge_, detail_;
    std::vector<float> departs_, powers_;
    std::vector<std::vector<int>> departureHistogram_; // [grid][bin]
    // Per grid: how far the judge departed from the wide estimate around
    // each pixel of the row last drawn, and that row's number.
    std::vector<float> departure_;
    std::vector<int> departureRow_;
    std::vector<float> lastValues_; // [scan][x] of the previous unit, for differences
    std::vector<char> haveLast_;
};

template <typename ToValue> void PictureNoiseFilter::noteUnit(int unit, const ToValue& toValue) {
    for (size_t g = 0; g < gridScans_.size(); ++g) {
        // Rows of this grid in picture order: the previous unit's last, then
        // this unit's, one after the other.
        for (int scan : gridScans_[g]) {
            const std::complex<float>* s = sums(unit, scan);
            float* values = const_cast<float*>(valuesOf(unit, scan));
            float* last = &lastValues_[g * static_cast<size_t>(width_)];
            for (int x = 0; x < width_; ++x) {
                const float v = static_cast<float>(toValue(s[x]));
                values[x] = v;
                if (haveLast_[g])
                    addDifference(static_cast<int>(g), v - last[x]);
                last[x] = v;
            }
            haveLast_[g] = 1;
        }
    }
}

template <typename ToValue>
void PictureNoiseFilter::smoothRow(int unit, int scan, int lastUnit, const ToValue& toValue,
                                   std::vector<float>& out) {
    out.resize(static_cast<size_t>(width_));
    const double s = sigma(scan);
    if (s < 0.3) {
        const float* mine = valuesOf(unit, scan);
        std::copy(mine, mine + width_, out.begin());
        return;
    }
    const double wideGain = smooth(unit, scan, lastUnit, s, toValue, wide_);
    for (int x = 0; x < width_; ++x)
        out[static_cast<size_t>(x)] = static_cast<float>(toValue(wide_[static_cast<size_t>(x)]));
    const Channel channel = scanChannels_[static_cast<size_t>(scan)];
    if (channel == Channel::Cr || channel == Channel::Cb || s <= 1.25 * kDetailSigma)
        return;
    // The judge: the medium estimate, or the sharp one itself while the
    // wide one is hardly wider.
    const double judgeSigma = std::min(kJudgeSigma, 0.8 * s);
    const double detailGain = smooth(unit, scan, lastUnit, kDetailSigma, toValue, detail_);
    double judgeGain = detailGain;
    if (judgeSigma > kDetailSigma)
        judgeGain = smooth(unit, scan, lastUnit, judgeSigma, toValue, judge_);
    const std::vector<std::complex<float>>& judge = judgeSigma > kDetailSigma ? judge_ : detail_;
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    float* before = &departure_[static_cast<size_t>(grid) * static_cast<size_t>(width_)];
    const bool haveBefore = departureRow_[static_cast<size_t>(grid)] == row - 1;
    departureRow_[static_cast<size_t>(grid)] = row;
    departs_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x)
        departs_[static_cast<size_t>(x)] =
            static_cast<float>(toValue(judge[static_cast<size_t>(x)])) - out[static_cast<size_t>(x)];
    // The judge's mean square departure around each pixel.
    constexpr int kAlong = 2; // pixels either side
    powers_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        float power = 0.0f;
        const int a = std::max(0, x - kAlong), b = std::min(width_ - 1, x + kAlong);
        for (int k = a; k <= b; ++k)
            power += departs_[static_cast<size_t>(k)] * departs_[static_cast<size_t>(k)];
        power /= static_cast<float>(b - a + 1);
        powers_[static_cast<size_t>(x)] = power;
        noteDeparture(grid, power);
    }
    // What noise alone departs by: the wide estimate is a smoothing of the
    // judge, so their noise powers subtract. The pixel noise predicts it for
    // noise that is white along the row; where the discriminator's products
    // span several pixels (fast modes in strong noise) the noise is
    // correlated along the row and the judge keeps more of it than that, so
    // it is also taken from what is typical of the picture so far (the
    // lower quartile: flat parts). Each with a margin: the noise below
    // threshold comes in bursts.
    const double n = noise(scan);
    const float expected = static_cast<float>(
        std::max(kWhiteMargin * n * n * std::max(judgeGain * judgeGain - wideGain * wideGain, 1e-6),
                 kTypicalMargin * typicalDeparture(grid)));
    for (int x = 0; x < width_; ++x) {
        const float power = powers_[static_cast<size_t>(x)];
        // The row before must agree: a fleck of noise lasts one row.
        const float judged = haveBefore ? std::min(power, before[x]) : power;
        before[x] = power;
        if (judged > expected) {
            // Squared: a departure just above the noise's (often the noise
            // itself) lets little through, a clear one nearly all.
            const float share = 1.0f - expected / judged;
            const float keep = share * share;
            const float detail = static_cast<float>(toValue(detail_[static_cast<size_t>(x)]));
            out[static_cast<size_t>(x)] += keep * (detail - out[static_cast<size_t>(x)]);
        }
    }
}

template <typename ToValue>
double PictureNoiseFilter::smooth(int unit, int scan, int lastUnit, double s, const ToValue& toValue,
                                  std::vector<std::complex<float>>& out) {
    out.resize(static_cast<size_t>(width_));
    const int reach = static_cast<int>(std::ceil(2.5 * s));
    weights_.resize(static_cast<size_t>(reach + 1));
    for (int k = 0; k <= reach; ++k)
        weights_[static_cast<size_t>(k)] = static_cast<float>(std::exp(-0.5 * k * k / (s * s)));
    // A difference of two noisy values spreads sqrt(2) times the noise; the
    // noise below threshold comes in bursts, so up to five times that still
    // counts as the same surface (half as much again for the colour
    // differences, as for the width).
    const Channel channel = scanChannels_[static_cast<size_t>(scan)];
    const double same = (channel == Channel::Cr || channel == Channel::Cb) ? 7.5 : 5.0;
    const double n = std::max(1.0, noise(scan));
    const float inverseV = static_cast<float>(1.0 / (same * std::sqrt(2.0) * n));
    // Vertical first: the rows around this one (up to lastUnit).
    column_.assign(static_cast<size_t>(width_), std::complex<float>{});
    const float* mine = valuesOf(unit, scan);
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    double sw = 0.0, sw2 = 0.0;
    for (int dy = -reach; dy <= reach; ++dy) {
        int u, sc;
        if (!cellOf(grid, row + dy, u, sc) || u > lastUnit)
            continue;
        const float wy = weights_[static_cast<size_t>(std::abs(dy))];
        sw += wy, sw2 += double(wy) * wy;
        const std::complex<float>* r = sums(u, sc);
        const float* v = valuesOf(u, sc);
        for (int x = 0; x < width_; ++x)
            column_[static_cast<size_t>(x)] += (wy * rangeWeight(v[x] - mine[x], inverseV)) * r[x];
    }
    // Then along the row, judged by the values of the vertical averages
    // (their noise is smaller by the vertical weights' gain).
    centre_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x)
        centre_[static_cast<size_t>(x)] = static_cast<float>(toValue(column_[static_cast<size_t>(x)]));
    const double gainV = std::sqrt(sw2) / std::max(sw, 1e-9);
    const float inverseH = static_cast<float>(1.0 / (same * std::sqrt(2.0) * std::max(1.0, n * gainV)));
    double hw = 1.0, hw2 = 1.0;
    for (int k = 1; k <= reach; ++k) {
        const double wx = weights_[static_cast<size_t>(k)];
        hw += 2.0 * wx, hw2 += 2.0 * wx * wx;
    }
    for (int x = 0; x < width_; ++x) {
        const float c = centre_[static_cast<size_t>(x)];
        std::complex<float> acc = column_[static_cast<size_t>(x)];
        for (int k = 1; k <= reach; ++k) {
            const float wx = weights_[static_cast<size_t>(k)];
            if (x - k >= 0)
                acc += (wx * rangeWeight(centre_[static_cast<size_t>(x - k)] - c, inverseH)) *
                       column_[static_cast<size_t>(x - k)];
            if (x + k < width_)
                acc += (wx * rangeWeight(centre_[static_cast<size_t>(x + k)] - c, inverseH)) *
                       column_[static_cast<size_t>(x + k)];
        }
        out[static_cast<size_t>(x)] = acc;
    }
    return gainV * std::sqrt(hw2) / hw;
}

} // namespace sstv
