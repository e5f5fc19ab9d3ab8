#include "modem/PictureNoiseFilter.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

constexpr int kBins = 512; // half levels up to 256

// Rows are padded with zero sums to whole blocks of this many pixels. The
// loops below run over whole blocks through pointers that do not overlap,
// and their choices are selections, not branches, so they need no remainder
// and the compiler turns them into vector code.
constexpr int kBlock = SumValue::kBlock;

// About exp(-r^2 / 2) for r = |difference| * inverseLimit, 0 from r = 3 on:
// (1 - r^2 / 32)^16.
inline float rangeWeight(float d, float inverseLimit) {
    const float r = d * inverseLimit;
    const float u = r * r;
    float w = 1.0f - u * (1.0f / 32.0f);
    w *= w;
    w *= w;
    w *= w;
    w *= w;
    return u < 9.0f ? w : 0.0f;
}

// weights[x]: the range weight of a neighbour of value v[x] for a pixel of
// value mine[x].
void rangeWeights(const float* __restrict v, const float* __restrict mine, float inverseLimit,
                  float* __restrict weights, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            weights[x] = rangeWeight(v[x] - mine[x], inverseLimit);
        }
}

// column += w * weights * sums, in both parts.
void addRow(float w, const float* __restrict weights, const float* __restrict re, const float* __restrict im,
            float* __restrict columnRe, float* __restrict columnIm, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            const float k = w * weights[x];
            columnRe[x] += k * re[x];
            columnIm[x] += k * im[x];
        }
}

// out += the neighbours `k` pixels either side, each with weight w and the
// range weight of its value against the pixel's (centre).
void addNeighbours(int k, float w, const float* __restrict centre, float inverseLimit,
                   const float* __restrict re, const float* __restrict im, float* __restrict outRe,
                   float* __restrict outIm, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            const float c = centre[x];
            const float left = w * rangeWeight(centre[x - k] - c, inverseLimit);
            const float right = w * rangeWeight(centre[x + k] - c, inverseLimit);
            outRe[x] += left * re[x - k] + right * re[x + k];
            outIm[x] += left * im[x - k] + right * im[x + k];
        }
}

} // namespace

void PictureNoiseFilter::start(const ModeSpec& mode, const Strength& strength, const SumValue& toValue) {
    mode_ = &mode;
    strength_ = strength;
    toValue_ = toValue;
    width_ = mode.width;
    scanChannels_.clear();
    for (const Segment& s : mode.segments)
        if (s.channel != Channel::None)
            scanChannels_.push_back(s.channel);
    // Y0 and Y1 share the luminance grid; every other channel has its own.
    gridOfScan_.assign(scanChannels_.size(), -1);
    gridScans_.clear();
    for (size_t i = 0; i < scanChannels_.size(); ++i) {
        const Channel c = scanChannels_[i];
        if (c == Channel::Y1) {
            for (size_t k = 0; k < scanChannels_.size(); ++k)
                if (scanChannels_[k] == Channel::Y0)
                    gridOfScan_[i] = gridOfScan_[k];
        }
        if (gridOfScan_[i] < 0) {
            gridOfScan_[i] = static_cast<int>(gridScans_.size());
            gridScans_.push_back({});
        }
        gridScans_[static_cast<size_t>(gridOfScan_[i])].push_back(static_cast<int>(i));
    }
    // Within a unit, Y0 comes before Y1 whatever the order they are sent in.
    for (auto& g : gridScans_)
        std::sort(g.begin(), g.end(), [&](int a, int b) {
            return scanChannels_[static_cast<size_t>(a)] < scanChannels_[static_cast<size_t>(b)];
        });
    stride_ = (width_ + kBlock - 1) / kBlock * kBlock;
    // The widest Gaussian: the colour differences' at the cap.
    const int reach = static_cast<int>(std::ceil(2.5 * 1.5 * strength.maxSigma));
    margin_ = (reach + kBlock) / kBlock * kBlock;
    const size_t cells =
        static_cast<size_t>(mode.units) * scanChannels_.size() * static_cast<size_t>(stride_);
    // Zeros past each row's end stay zero: nothing writes there.
    sumsRe_.assign(cells, 0.0f);
    sumsIm_.assign(cells, 0.0f);
    values_.assign(cells, 0.0f);
    const size_t padded = static_cast<size_t>(stride_ + 2 * margin_);
    for (Estimate& e : estimates_) {
        for (std::vector<float>* v : {&e.columnRe, &e.columnIm, &e.re, &e.im, &e.centre, &e.value})
            v->assign(padded, 0.0f);
        e.sigma = 0.0;
    }
    clearNoise();
}

void PictureNoiseFilter::clearNoise() {
    grids_.assign(gridScans_.size(), Grid{});
    for (Grid& g : grids_)
        g.histogram.assign(kBins, 0);
    lastValues_.assign(gridScans_.size() * static_cast<size_t>(width_), 0.0f);
    departure_.assign(gridScans_.size() * static_cast<size_t>(width_), 0.0f);
    departureRow_.assign(gridScans_.size(), -2);
    departureHistogram_.assign(gridScans_.size(), std::vector<int>(kDepartureBins, 0));
    haveLast_.assign(gridScans_.size(), 0);
}

PictureNoiseFilter::SumRow PictureNoiseFilter::sums(int unit, int scan) {
    const size_t row = rowIndex(unit, scan);
    return {&sumsRe_[row], &sumsIm_[row]};
}

void PictureNoiseFilter::setWidth(Estimate& e, double sigma) const {
    if (e.sigma == sigma)
        return;
    e.sigma = sigma;
    e.reach = std::min(margin_, static_cast<int>(std::ceil(2.5 * sigma)));
    e.weights.resize(static_cast<size_t>(e.reach + 1));
    for (int k = 0; k <= e.reach; ++k)
        e.weights[static_cast<size_t>(k)] = static_cast<float>(std::exp(-0.5 * k * k / (sigma * sigma)));
}

void PictureNoiseFilter::addDifference(int grid, double d) {
    const int bin = std::min(kBins - 1, static_cast<int>(std::fabs(d) * 2.0));
    Grid& g = grids_[static_cast<size_t>(grid)];
    ++g.histogram[static_cast<size_t>(bin)];
    ++g.count;
}

double PictureNoiseFilter::noise(int scan) const {
    const Grid& g = grids_[static_cast<size_t>(gridOf(scan))];
    if (g.count < width_)
        return 0.0;
    // Median of |difference|; for Gaussian noise of deviation n on each of
    // two rows it is 0.954 n.
    int seen = 0, bin = 0;
    for (; bin < kBins; ++bin) {
        seen += g.histogram[static_cast<size_t>(bin)];
        if (2 * seen >= g.count)
            break;
    }
    return (bin + 0.5) / 2.0 / 0.954;
}

double PictureNoiseFilter::sigma(int scan) const {
    const double noise = this->noise(scan);
    if (noise <= 0.0)
        return 0.0;
    // The colour differences reach the picture amplified (up to twice, in
    // blue) and carry little detail the eye looks for: half as much again.
    const Channel c = scanChannels_[static_cast<size_t>(scan)];
    const double k = (c == Channel::Cr || c == Channel::Cb) ? 1.5 : 1.0;
    return std::min(strength_.maxSigma * k, noise * k / strength_.divisor);
}

void PictureNoiseFilter::noteDeparture(int grid, float power) {
    const int bin = std::clamp(static_cast<int>(8.0f * std::log2(power + 1.0f)), 0, kDepartureBins - 1);
    ++departureHistogram_[static_cast<size_t>(grid)][static_cast<size_t>(bin)];
}

double PictureNoiseFilter::typicalDeparture(int grid) const {
    const std::vector<int>& h = departureHistogram_[static_cast<size_t>(grid)];
    int total = 0;
    for (const int v : h)
        total += v;
    int seen = 0, bin = 0;
    for (; bin < kDepartureBins - 1; ++bin) {
        seen += h[static_cast<size_t>(bin)];
        if (4 * seen >= total)
            break;
    }
    return std::exp2((bin + 0.5) / 8.0) - 1.0;
}

int PictureNoiseFilter::rowOf(int unit, int scan) const {
    const auto& scans = gridScans_[static_cast<size_t>(gridOf(scan))];
    const int per = static_cast<int>(scans.size());
    const int pos = static_cast<int>(std::find(scans.begin(), scans.end(), scan) - scans.begin());
    return unit * per + pos;
}

bool PictureNoiseFilter::cellOf(int grid, int row, int& unit, int& scan) const {
    const auto& scans = gridScans_[static_cast<size_t>(grid)];
    const int per = static_cast<int>(scans.size());
    if (row < 0)
        return false;
    unit = row / per;
    if (unit >= mode_->units)
        return false;
    scan = scans[static_cast<size_t>(row % per)];
    return true;
}

void PictureNoiseFilter::noteUnit(int unit) {
    for (size_t g = 0; g < gridScans_.size(); ++g) {
        // Rows of this grid in picture order: the previous unit's last, then
        // this unit's, one after the other.
        for (int scan : gridScans_[g]) {
            const size_t row = rowIndex(unit, scan);
            float* values = &values_[row];
            toValue_.values(&sumsRe_[row], &sumsIm_[row], values, stride_ / kBlock);
            float* last = &lastValues_[g * static_cast<size_t>(width_)];
            for (int x = 0; x < width_; ++x) {
                if (haveLast_[g])
                    addDifference(static_cast<int>(g), values[x] - last[x]);
                last[x] = values[x];
            }
            haveLast_[g] = 1;
        }
    }
}

void PictureNoiseFilter::smoothRow(int unit, int scan, int lastUnit, std::vector<float>& out) {
    out.resize(static_cast<size_t>(width_));
    const double s = sigma(scan);
    if (s < 0.3) {
        const float* mine = &values_[rowIndex(unit, scan)];
        std::copy(mine, mine + width_, out.begin());
        return;
    }
    // The wide estimate; for the luminance, where the wide one is clearly
    // wider than a pixel, the sharp one whose detail is kept and the judge:
    // the medium estimate, or the sharp one itself while the wide one is
    // hardly wider.
    const Channel channel = scanChannels_[static_cast<size_t>(scan)];
    const double n = noise(scan);
    const DetailRule rule = detailRule(n);
    const bool detailed = channel != Channel::Cr && channel != Channel::Cb && s > 1.25 * rule.sigma;
    const double judgeSigma = std::min(kJudgeSigma, 0.8 * s);
    const int count = !detailed ? 1 : judgeSigma > rule.sigma ? 3 : 2;
    setWidth(estimates_[0], s);
    if (count > 1)
        setWidth(estimates_[1], rule.sigma);
    if (count > 2)
        setWidth(estimates_[2], judgeSigma);
    smooth(unit, scan, lastUnit, count);
    const size_t m = static_cast<size_t>(margin_);
    const Estimate& wide = estimates_[0];
    std::copy(wide.value.begin() + margin_, wide.value.begin() + margin_ + width_, out.begin());
    if (!detailed)
        return;
    // The sharp estimate, each pixel moved away from the mean of its two
    // neighbours by the share of the smear given back.
    const float* sharp = &estimates_[1].value[m];
    const float unsmear = static_cast<float>(rule.unsmear);
    detail_.assign(sharp, sharp + width_);
    for (int x = 1; x + 1 < width_; ++x)
        detail_[static_cast<size_t>(x)] += unsmear * (2.0f * sharp[x] - sharp[x - 1] - sharp[x + 1]);
    const Estimate& judge = estimates_[static_cast<size_t>(count - 1)];
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    float* before = &departure_[static_cast<size_t>(grid) * static_cast<size_t>(width_)];
    const bool haveBefore = departureRow_[static_cast<size_t>(grid)] == row - 1;
    departureRow_[static_cast<size_t>(grid)] = row;
    squares_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        const float d = judge.value[m + static_cast<size_t>(x)] - out[static_cast<size_t>(x)];
        squares_[static_cast<size_t>(x)] = d * d;
    }
    // The judge's mean square departure around each pixel.
    constexpr int kAlong = 2; // pixels either side
    powers_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        float power = 0.0f;
        const int a = std::max(0, x - kAlong), b = std::min(width_ - 1, x + kAlong);
        for (int k = a; k <= b; ++k)
            power += squares_[static_cast<size_t>(k)];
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
    const float expected = static_cast<float>(
        std::max(rule.whiteMargin * n * n * std::max(judge.gain * judge.gain - wide.gain * wide.gain, 1e-6),
                 rule.typicalMargin * typicalDeparture(grid)));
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
            out[static_cast<size_t>(x)] +=
                keep * (detail_[static_cast<size_t>(x)] - out[static_cast<size_t>(x)]);
        }
    }
}

PictureNoiseFilter::DetailRule PictureNoiseFilter::detailRule(double noise) {
    const double t = std::clamp((noise - kModerateNoise) / (kStrongNoise - kModerateNoise), 0.0, 1.0);
    auto between = [t](double moderate, double strong) { return moderate + (strong - moderate) * t; };
    return {between(kModerate.sigma, kStrong.sigma), between(kModerate.whiteMargin, kStrong.whiteMargin),
            between(kModerate.typicalMargin, kStrong.typicalMargin),
            between(kModerate.unsmear, kStrong.unsmear)};
}

void PictureNoiseFilter::smooth(int unit, int scan, int lastUnit, int count) {
    // A difference of two noisy values spreads sqrt(2) times the noise; the
    // noise below threshold comes in bursts, so up to five times that still
    // counts as the same surface (half as much again for the colour
    // differences, as for the width).
    const Channel channel = scanChannels_[static_cast<size_t>(scan)];
    const double same = (channel == Channel::Cr || channel == Channel::Cb) ? 7.5 : 5.0;
    const double n = std::max(1.0, noise(scan));
    const float inverseV = static_cast<float>(1.0 / (same * std::sqrt(2.0) * n));
    const size_t m = static_cast<size_t>(margin_);
    const int blocks = stride_ / kBlock;
    std::array<double, 3> sw{}, sw2{};
    for (int e = 0; e < count; ++e) {
        Estimate& est = estimates_[static_cast<size_t>(e)];
        std::fill(est.columnRe.begin() + margin_, est.columnRe.begin() + margin_ + stride_, 0.0f);
        std::fill(est.columnIm.begin() + margin_, est.columnIm.begin() + margin_ + stride_, 0.0f);
    }
    // Vertical first: the rows around this one (up to lastUnit). Every
    // estimate weighs a neighbour by the same range weight, so one pass
    // down the rows serves them all.
    const float* mine = &values_[rowIndex(unit, scan)];
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    rowWeights_.resize(static_cast<size_t>(stride_));
    const int reach = estimates_[0].reach;
    for (int dy = -reach; dy <= reach; ++dy) {
        int u, sc;
        if (!cellOf(grid, row + dy, u, sc) || u > lastUnit)
            continue;
        const size_t at = rowIndex(u, sc);
        rangeWeights(&values_[at], mine, inverseV, rowWeights_.data(), blocks);
        for (int e = 0; e < count; ++e) {
            Estimate& est = estimates_[static_cast<size_t>(e)];
            if (std::abs(dy) > est.reach)
                continue;
            const float wy = est.weights[static_cast<size_t>(std::abs(dy))];
            sw[static_cast<size_t>(e)] += wy, sw2[static_cast<size_t>(e)] += double(wy) * wy;
            addRow(wy, rowWeights_.data(), &sumsRe_[at], &sumsIm_[at], &est.columnRe[m], &est.columnIm[m],
                   blocks);
        }
    }
    // Then along the row, judged by the values of the vertical averages
    // (their noise is smaller by the vertical weights' gain). The sums
    // beyond the row's ends are zero: they add nothing.
    for (int e = 0; e < count; ++e) {
        Estimate& est = estimates_[static_cast<size_t>(e)];
        const size_t i = static_cast<size_t>(e);
        toValue_.values(&est.columnRe[m], &est.columnIm[m], &est.centre[m], blocks);
        const double gainV = std::sqrt(sw2[i]) / std::max(sw[i], 1e-9);
        const float inverseH = static_cast<float>(1.0 / (same * std::sqrt(2.0) * std::max(1.0, n * gainV)));
        double hw = 1.0, hw2 = 1.0;
        for (int k = 1; k <= est.reach; ++k) {
            const double wx = est.weights[static_cast<size_t>(k)];
            hw += 2.0 * wx, hw2 += 2.0 * wx * wx;
        }
        est.gain = gainV * std::sqrt(hw2) / hw;
        std::copy(est.columnRe.begin() + margin_, est.columnRe.begin() + margin_ + stride_,
                  est.re.begin() + margin_);
        std::copy(est.columnIm.begin() + margin_, est.columnIm.begin() + margin_ + stride_,
                  est.im.begin() + margin_);
        for (int k = 1; k <= est.reach; ++k)
            addNeighbours(k, est.weights[static_cast<size_t>(k)], &est.centre[m], inverseH, &est.columnRe[m],
                          &est.columnIm[m], &est.re[m], &est.im[m], blocks);
        toValue_.values(&est.re[m], &est.im[m], &est.value[m], blocks);
    }
}

} // namespace sstv
