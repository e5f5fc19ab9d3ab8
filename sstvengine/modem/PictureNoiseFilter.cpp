#include "modem/PictureNoiseFilter.h"

#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

// Row differences are counted in 1/64 octave from 2^-16 to 2^24: fine
// enough for the median, and wide enough for relative noises of a clean
// signal and of one buried in noise.
constexpr int kBinsPerOctave = 64;
constexpr int kBins = 40 * kBinsPerOctave;
constexpr double kSmallestDifference = 1.0 / 65536.0;
// The relative noise (relativeNoise) of a row at the discriminator's
// threshold, a signal-to-noise ratio of 2 (3 dB) in the band.
constexpr double kThresholdNoise = 0.79;
// The relative noise of a row some 2 dB above the threshold (a ratio of 5 dB
// in the band): the discriminator's clicks, which come at the rate of
// exp(-snr), are some three times rarer there than at the threshold, and
// a pixel's noise is as a Gaussian's.
constexpr double kClicklessNoise = 0.6;
// A row's width grows (sigma) only where its neighbours' fading leaves
// clearly more noise than steady rows would: not for the scatter of the
// ratios measured on a steady signal.
constexpr double kWidenMargin = 1.1;
// A colour difference's row grows by half as much again at most. Its grid
// has one row a line pair or a unit, so its Gaussian, already half as wide
// again as the luminance's, spans a fade in a few rows: widened until the
// faded rows around a row at full strength make up for what they lack, it
// reaches rows sent a fade away and smears bands of colour down the
// picture for little noise. (The luminance, in rows twice as dense and
// narrower, gains from the wider reach.)
constexpr double kWidestColourWidening = 1.5;
constexpr double kNarrowMargin = 1.5;
// A row is weighed against rows this much less noisy by its means along the
// row (PictureNoiseFilter::weighSides): far above the scatter of steady
// rows' measured ratios. A mean that departs by this many times its noise
// weighs nothing but the least.
constexpr double kSideNoiseRatio = 2.0;
constexpr double kSideMargin = 3.0;
constexpr double kLeastSideWeight = 0.3;

// Rows are padded with zero sums to whole blocks of this many pixels. The
// loops below run over whole blocks through pointers that do not overlap,
// and their choices are selections, not branches, so they need no remainder
// and the compiler turns them into vector code.
constexpr int kBlock = SumValue::kBlock;

// Detail is judged by departures averaged over this many pixels either side
// along the row: a letter's stroke spans a few pixels, a fleck of noise one.
constexpr int kAlong = 2;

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
SSTV_VECTOR_CLONES void rangeWeights(const float* __restrict v, const float* __restrict mine,
                                     float inverseLimit, float* __restrict weights, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            weights[x] = rangeWeight(v[x] - mine[x], inverseLimit);
        }
}

// weights[x] *= by[x].
SSTV_VECTOR_CLONES void multiply(float* __restrict weights, const float* __restrict by, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            weights[x] *= by[x];
        }
}

// column += w * weights * sums, in both parts.
SSTV_VECTOR_CLONES void addRow(float w, const float* __restrict weights, const float* __restrict re,
                               const float* __restrict im, float* __restrict columnRe,
                               float* __restrict columnIm, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            const float k = w * weights[x];
            columnRe[x] += k * re[x];
            columnIm[x] += k * im[x];
        }
}

// The values of `blocks` blocks of sums (SumValue::values).
SSTV_VECTOR_CLONES void valuesOf(const SumValue& toValue, const float* __restrict re,
                                 const float* __restrict im, float* __restrict out, int blocks) {
    toValue.values(re, im, out, blocks);
}

// out[x]: the mean of v[] about x with weights 1/4, 1/2, 1/4 along the row
// (the row's end values stand in beyond its ends).
SSTV_VECTOR_CLONES void meanOfThree(const float* __restrict v, float* __restrict out, int width) {
    if (width < 2) {
        for (int x = 0; x < width; ++x)
            out[x] = v[x];
        return;
    }
    out[0] = 0.75f * v[0] + 0.25f * v[1];
    for (int x = 1; x + 1 < width; ++x)
        out[x] = 0.25f * (v[x - 1] + v[x + 1]) + 0.5f * v[x];
    out[width - 1] = 0.75f * v[width - 1] + 0.25f * v[width - 2];
}

// out += the neighbours `k` pixels either side, each with weight w and the
// range weight of its value against the pixel's (centre). Two pixels k apart
// weigh each other alike, so each pair's weight is found once: pairs[x] for
// pixels x - k and x (pairs holds blocks x kBlock + k of them).
SSTV_VECTOR_CLONES void addNeighbours(int k, float w, const float* __restrict centre, float inverseLimit,
                                      const float* __restrict re, const float* __restrict im,
                                      float* __restrict outRe, float* __restrict outIm,
                                      float* __restrict pairs, int blocks) {
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            pairs[x] = rangeWeight(centre[x - k] - centre[x], inverseLimit);
        }
    for (int x = blocks * kBlock; x < blocks * kBlock + k; ++x)
        pairs[x] = rangeWeight(centre[x - k] - centre[x], inverseLimit);
    for (int b = 0; b < blocks; ++b)
        for (int i = 0; i < kBlock; ++i) {
            const int x = b * kBlock + i;
            const float left = w * pairs[x];
            const float right = w * pairs[x + k];
            outRe[x] += left * re[x - k] + right * re[x + k];
            outIm[x] += left * im[x - k] + right * im[x + k];
        }
}

} // namespace

void PictureNoiseFilter::start(const ModeSpec& mode, const Strength& strength, const SumValue& toValue,
                               const Measurement& measurement) {
    mode_ = &mode;
    strength_ = strength;
    toValue_ = toValue;
    width_ = mode.width;
    scanChannels_.clear();
    for (const Segment& s : mode.segments)
        if (s.channel != Channel::None)
            scanChannels_.push_back(s.channel);
    unsmear_.resize(scanChannels_.size());
    for (size_t i = 0, scan = 0; i < mode.segments.size(); ++i)
        if (mode.segments[i].channel != Channel::None) {
            const double pixelMs = mode.segments[i].ms / mode.width;
            unsmear_[scan].detail.configure(pixelMs, measurement.lagMs, measurement.bandHz);
            unsmear_[scan++].judge.configure(pixelMs, measurement.lagMs, measurement.bandHz);
        }
    downGuideGain_.resize(scanChannels_.size());
    for (size_t scan = 0; scan < scanChannels_.size(); ++scan)
        downGuideGain_[scan] = unsmear_[scan].detail.alongNoiseGain();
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
    rows_.assign(4 * cells, 0.0f);
    sumsRe_ = rows_.data();
    sumsIm_ = sumsRe_ + cells;
    values_ = sumsIm_ + cells;
    coarse_ = values_ + cells;
    rowSnr_.assign(static_cast<size_t>(mode.units) * scanChannels_.size(), 0.0f);
    logSnr_.assign(rowSnr_.size(), 0.0);
    snrAround_.assign(rowSnr_.size(), 0.0);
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
    for (Grid& g : grids_) {
        g.all.histogram.assign(kBins, 0);
        g.strong.histogram.assign(kBins, 0);
    }
    lastValues_.assign(gridScans_.size() * static_cast<size_t>(width_), 0.0f);
    departure_.assign(gridScans_.size() * static_cast<size_t>(width_), 0.0f);
    departureRow_.assign(gridScans_.size(), -2);
    departureHistogram_.assign(gridScans_.size(), std::vector<int>(kDepartureBins, 0));
    haveLast_.assign(gridScans_.size(), 0);
    lastRelative_.assign(gridScans_.size(), 1.0);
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

void PictureNoiseFilter::addDifference(int grid, double d, bool strong) {
    const double a = std::fabs(d);
    const int bin =
        a > kSmallestDifference
            ? std::min(kBins - 1, static_cast<int>(kBinsPerOctave * std::log2(a / kSmallestDifference)))
            : 0;
    Grid& g = grids_[static_cast<size_t>(grid)];
    ++g.all.histogram[static_cast<size_t>(bin)];
    ++g.all.count;
    if (strong) {
        ++g.strong.histogram[static_cast<size_t>(bin)];
        ++g.strong.count;
    }
}

void PictureNoiseFilter::updateScale(int grid) {
    Grid& g = grids_[static_cast<size_t>(grid)];
    // Below the threshold the noise grows faster than relativeNoise says and
    // then stops (the angle can be no more than random): in a faded picture
    // the scale is taken from the rows above it, where the two agree.
    const Grid::Differences& d = g.strong.count >= std::max(width_, g.all.count / 10) ? g.strong : g.all;
    if (d.count < width_) {
        g.scale = 0.0;
        return;
    }
    // Median of |difference|; for Gaussian noise of deviation n on each of
    // two rows it is 0.954 n.
    int seen = 0, bin = 0;
    for (; bin < kBins; ++bin) {
        seen += d.histogram[static_cast<size_t>(bin)];
        if (2 * seen >= d.count)
            break;
    }
    g.scale = kSmallestDifference * std::exp2((bin + 0.5) / kBinsPerOctave) / 0.954;
}

void PictureNoiseFilter::setRowSnr(int unit, int scan, double snr) {
    // The ratios around a row are read many times a row (the widths, the
    // weights down the rows): each is worked out once, when a ratio it
    // takes in is set.
    constexpr double kFloor = 0.03;
    const int at = unit * scans() + scan;
    const size_t i = static_cast<size_t>(at);
    rowSnr_[i] = static_cast<float>(std::max(snr, 0.0));
    logSnr_[i] = std::log(std::max<double>(rowSnr_[i], kFloor));
    const int count = static_cast<int>(rowSnr_.size());
    for (int k = std::max(0, at - 1); k <= std::min(count - 1, at + 1); ++k)
        snrAround_[static_cast<size_t>(k)] = snrAroundOf(k);
}

double PictureNoiseFilter::snrAroundOf(int at) const {
    // The rows in the order they were sent: a scan's neighbours in time are
    // the scans before and after it, whatever their channel. Their ratios
    // are averaged in dB (a fade is about straight in dB over so short a
    // stretch), each floored where the pixels are noise alone anyway
    // (logSnr_).
    const int count = static_cast<int>(rowSnr_.size());
    double sum = 0.0, weights = 0.0;
    for (int k = -1; k <= 1; ++k) {
        const int i = at + k;
        if (i < 0 || i >= count || !(rowSnr_[static_cast<size_t>(i)] > 0.0f))
            continue;
        const double w = k == 0 ? 2.0 : 1.0;
        sum += w * logSnr_[static_cast<size_t>(i)];
        weights += w;
    }
    return weights > 0.0 ? std::exp(sum / weights) : 0.0;
}

double PictureNoiseFilter::rowSnrAround(int unit, int scan) const {
    return snrAround_[static_cast<size_t>(unit) * scanChannels_.size() + static_cast<size_t>(scan)];
}

double PictureNoiseFilter::relativeNoise(int unit, int scan) const {
    // The angle of a pixel's sum of lag products: its noise power grows as
    // 1 / snr from the products of signal and noise, and as 1 / snr^2 from
    // those of noise with noise, which take over below about 0 dB.
    const double snr = rowSnrAround(unit, scan);
    return snr > 0.0 ? std::sqrt(1.0 / snr + 0.5 / (snr * snr)) : 1.0;
}

double PictureNoiseFilter::noise(int unit, int scan) const {
    return grids_[static_cast<size_t>(gridOf(scan))].scale * relativeNoise(unit, scan);
}

PictureNoiseFilter::RowWeight PictureNoiseFilter::rowWeight(double snr, double other) {
    RowWeight w;
    if (snr > 0.0 && other > 0.0) {
        w.amplitude = other / snr;
        w.noisePower = (2.0 * other + 1.0) / (2.0 * snr + 1.0);
        w.share = w.amplitude / w.noisePower;
    }
    return w;
}

double PictureNoiseFilter::sigma(int unit, int scan) const {
    const double noise = this->noise(unit, scan);
    if (noise <= 0.0)
        return 0.0;
    // The colour differences reach the picture amplified (up to twice, in
    // blue) and carry little detail the eye looks for: half as much again.
    const Channel c = scanChannels_[static_cast<size_t>(scan)];
    const double k = (c == Channel::Cr || c == Channel::Cb) ? 1.5 : 1.0;
    const double cap = strength_.maxSigma * k;
    const double s = std::min(cap, noise * k / strength_.divisor);
    const double snr = rowSnrAround(unit, scan);
    if (!(snr > 0.0) || s < 0.3)
        return s;
    // Under fading the rows around this one hold more or less signal than
    // it does, and weigh accordingly (smooth). The smoothing should leave
    // what it leaves of the noise on a steady signal: a row in a dip, whose
    // value comes mostly from the stronger rows nearby, needs a narrower
    // Gaussian than its own noise asks for (a wide one would take rows far
    // off, and with them the picture's slopes, for the value); a row whose
    // neighbours faded takes little from them, and needs a wider one (the
    // noise of a Gaussian's mean falls as the root of its width).
    // The model of the rows' noise is rough below the threshold, so a row
    // is narrowed only where half the width clearly suffices, and no more.
    const double target = smoothingGain(unit, scan, s, false);
    if (const double narrower = 0.5 * s;
        narrower >= 0.5 && kNarrowMargin * smoothingGain(unit, scan, narrower, true) <= target)
        return narrower;
    const double ratio = smoothingGain(unit, scan, s, true) / target / kWidenMargin;
    if (!(ratio > 1.0))
        return s;
    const double widest = (c == Channel::Cr || c == Channel::Cb) ? s * kWidestColourWidening : cap;
    return std::min({cap, s * ratio * ratio, widest});
}

double PictureNoiseFilter::smoothingGain(int unit, int scan, double sigma, bool weighted) const {
    const double snr = rowSnrAround(unit, scan);
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    const int reach = static_cast<int>(std::ceil(2.5 * sigma));
    double signal = 0.0, noise = 0.0, along = 0.0, along2 = 0.0;
    for (int d = -reach; d <= reach; ++d) {
        const double w = std::exp(-0.5 * d * d / (sigma * sigma));
        along += w, along2 += w * w;
        int u, sc;
        if (!cellOf(grid, row + d, u, sc))
            continue;
        const double other = rowSnrAround(u, sc);
        if (!(other > 0.0))
            continue;
        const RowWeight rw = weighted ? rowWeight(snr, other) : RowWeight{};
        signal += w * rw.share * rw.amplitude;
        noise += w * w * rw.share * rw.share * rw.noisePower;
    }
    return std::sqrt(noise) / signal * std::sqrt(along2) / along;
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
            noteValues(unit, scan);
            float* values = &values_[row];
            float* last = &lastValues_[g * static_cast<size_t>(width_)];
            // Each difference in the units of the two rows' noise.
            const double relative = relativeNoise(unit, scan);
            const double over =
                1.0 / std::sqrt(0.5 * (relative * relative + lastRelative_[g] * lastRelative_[g]));
            const bool strong = std::max(relative, lastRelative_[g]) <= kThresholdNoise;
            for (int x = 0; x < width_; ++x) {
                if (haveLast_[g])
                    addDifference(static_cast<int>(g), (values[x] - last[x]) * over, strong);
                last[x] = values[x];
            }
            haveLast_[g] = 1;
            lastRelative_[g] = relative;
        }
        updateScale(static_cast<int>(g));
    }
}

void PictureNoiseFilter::noteValues(int unit, int scan) {
    const size_t row = rowIndex(unit, scan);
    valuesOf(toValue_, &sumsRe_[row], &sumsIm_[row], &values_[row], stride_ / kBlock);
    // The coarse values: the sum of the sums over kCoarseReach pixels
    // either side (those beyond the row's ends are left out), whose angle
    // is their mean frequency.
    coarseRe_.assign(static_cast<size_t>(stride_), 0.0f);
    coarseIm_.assign(static_cast<size_t>(stride_), 0.0f);
    const float* re = &sumsRe_[row];
    const float* im = &sumsIm_[row];
    double sr = 0.0, si = 0.0;
    for (int x = 0; x < std::min(kCoarseReach, width_); ++x)
        sr += re[x], si += im[x];
    for (int x = 0; x < width_; ++x) {
        if (x + kCoarseReach < width_)
            sr += re[x + kCoarseReach], si += im[x + kCoarseReach];
        if (x - kCoarseReach - 1 >= 0)
            sr -= re[x - kCoarseReach - 1], si -= im[x - kCoarseReach - 1];
        coarseRe_[static_cast<size_t>(x)] = static_cast<float>(sr);
        coarseIm_[static_cast<size_t>(x)] = static_cast<float>(si);
    }
    valuesOf(toValue_, coarseRe_.data(), coarseIm_.data(), &coarse_[row], stride_ / kBlock);
}

void PictureNoiseFilter::refreshUnit(int unit) {
    for (int scan = 0; scan < scans(); ++scan)
        noteValues(unit, scan);
}

void PictureNoiseFilter::smoothRow(int unit, int scan, int lastUnit, std::vector<float>& out) {
    out.resize(static_cast<size_t>(width_));
    const double s = sigma(unit, scan);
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
    const double n = noise(unit, scan);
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
    const Estimate& wide = estimates_[0];
    std::copy(wide.value.begin() + margin_, wide.value.begin() + margin_ + width_, out.begin());
    if (detailed)
        keepDetail(unit, scan, lastUnit, estimates_[static_cast<size_t>(count - 1)], n, rule, out.data());
}

void PictureNoiseFilter::keepDetail(int unit, int scan, int lastUnit, const Estimate& judge, double n,
                                    const DetailRule& rule, float* out) {
    const size_t m = static_cast<size_t>(margin_);
    // The detail: the sharp estimate's pass down the rows, unsmeared along
    // the row (which also smooths it there as far as its noise calls for).
    Unsmear& unsmear = unsmear_[static_cast<size_t>(scan)];
    // The picture's noise measure understates a row's where the signal
    // faded while it was sent, and an unsmear designed for too little noise
    // brings it out as detail: the row's own measure, where larger, holds.
    const double rowN = std::max(n, rowNoise(unit, scan, lastUnit));
    const Estimate& sharp = estimates_[1];
    detail_.resize(static_cast<size_t>(width_));
    unsmear.detail.apply(&sharp.centre[m], detail_.data(), width_, rowN * sharp.gainDown);
    const float* judgeValues = &judge.value[m];
    if (unsmear.judge.span() >= kJudgeUnsmearSpan) {
        judged_.resize(static_cast<size_t>(width_));
        unsmear.judge.apply(judgeValues, judged_.data(), width_, kJudgeUnsmearNoise * rowN * judge.gain);
        judgeValues = judged_.data();
    }
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    float* before = &departure_[static_cast<size_t>(grid) * static_cast<size_t>(width_)];
    const bool haveBefore = departureRow_[static_cast<size_t>(grid)] == row - 1;
    departureRow_[static_cast<size_t>(grid)] = row;
    judgeDepartures(grid, judgeValues, out);
    // What noise alone departs by: the wide estimate is a smoothing of the
    // judge, so their noise powers subtract. The pixel noise predicts it for
    // noise that is white along the row; where the discriminator's products
    // span several pixels (fast modes in strong noise) the noise is
    // correlated along the row and the judge keeps more of it than that, so
    // it is also taken from what is typical of the picture so far (the
    // lower quartile: flat parts). Each with a margin: the noise below
    // threshold comes in bursts.
    const Estimate& wide = estimates_[0];
    const float expected = static_cast<float>(
        std::max(rule.whiteMargin * n * n * std::max(judge.gain * judge.gain - wide.gain * wide.gain, 1e-6),
                 rule.typicalMargin * typicalDeparture(grid)));
    // How far the row before must agree follows the noisiest row the judge
    // takes in: where the signal fades, rows near this one may be far
    // noisier than it, and their bursts would pass for detail.
    const float agreement =
        static_cast<float>(detailRule(noisiestAround(grid, row, judge.reach, n, lastUnit)).agreement);
    const float squaring = static_cast<float>(rule.squaring);
    // Detail the rows beside agree on keeps the share a Wiener filter
    // gives it against the local noise, where that is more: white letters
    // on a coloured ground, whose departures have half the power of black
    // on white's, kept little under the rule above.
    acrossRows(unit, scan, lastUnit, out, n, rule.acrossMargin);
    keep_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        const float power = powers_[static_cast<size_t>(x)];
        const float across = across_[static_cast<size_t>(x)];
        // The row before must agree as far as the rule asks: a fleck of
        // noise lasts one row.
        const float judged = haveBefore ? power - agreement * std::max(power - before[x], 0.0f) : power;
        before[x] = power;
        float keep = across / (across + acrossNoise_[static_cast<size_t>(x)]);
        if (judged > expected) {
            // A clear departure keeps nearly all the detail (DetailRule).
            const float share = 1.0f - expected / judged;
            keep = std::max(keep, share * (1.0f - squaring + squaring * share));
        }
        keep_[static_cast<size_t>(x)] = keep;
    }
    // A pixel between two whose detail is kept keeps at least the lesser of
    // their shares. Judged pixel by pixel, a small letter's fainter parts
    // and the ground between its strokes (which departs from the wide
    // estimate only by the light the smoothing spreads into it) took the
    // wide smoothing, and the letter broke up: Robot 36 at 10 dB, white
    // letters 9 pixels high on blue read 76 %, now 81 % over five seeds.
    // Only the stretches between kept detail fill, so flat ground beside
    // lettering stays as smooth as before.
    bridgeKeep(bridgeReach(n));
    for (int x = 0; x < width_; ++x) {
        const float keep = bridged_[static_cast<size_t>(x)];
        if (keep > 0.0f)
            out[x] += keep * (detail_[static_cast<size_t>(x)] - out[x]);
    }
}

void PictureNoiseFilter::bridgeKeep(int reach) {
    bridged_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        float before = 0.0f, after = 0.0f;
        for (int k = std::max(0, x - reach); k < x; ++k)
            before = std::max(before, keep_[static_cast<size_t>(k)]);
        for (int k = x + 1, b = std::min(width_ - 1, x + reach); k <= b; ++k)
            after = std::max(after, keep_[static_cast<size_t>(k)]);
        bridged_[static_cast<size_t>(x)] = std::max(keep_[static_cast<size_t>(x)], std::min(before, after));
    }
}

void PictureNoiseFilter::judgeDepartures(int grid, const float* judge, const float* wide) {
    squares_.resize(static_cast<size_t>(width_));
    for (int x = 0; x < width_; ++x) {
        const float d = judge[x] - wide[x];
        squares_[static_cast<size_t>(x)] = d * d;
    }
    powers_.resize(static_cast<size_t>(width_));
    meanAlong(squares_.data(), powers_.data());
    for (int x = 0; x < width_; ++x)
        noteDeparture(grid, powers_[static_cast<size_t>(x)]);
}

void PictureNoiseFilter::meanAlong(const float* in, float* out) const {
    for (int x = 0; x < width_; ++x) {
        float sum = 0.0f;
        const int a = std::max(0, x - kAlong), b = std::min(width_ - 1, x + kAlong);
        for (int k = a; k <= b; ++k)
            sum += in[k];
        out[x] = sum / static_cast<float>(b - a + 1);
    }
}

double PictureNoiseFilter::noisiestAround(int grid, int row, int reach, double n, int lastUnit) const {
    double around = n;
    for (int dy = -reach; dy <= reach; ++dy) {
        int u, sc;
        if (cellOf(grid, row + dy, u, sc) && u <= lastUnit)
            around = std::max(around, noise(u, sc));
    }
    return around;
}

void PictureNoiseFilter::acrossRows(int unit, int scan, int lastUnit, const float* wide, double n,
                                    double margin) {
    const size_t w = static_cast<size_t>(width_);
    across_.assign(w, 0.0f);
    acrossNoise_.assign(w, static_cast<float>(n * n));
    for (std::vector<float>* v : {&products_, &halfSquares_, &productMeans_, &halfSquareMeans_})
        v->resize(w);
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    const float* mine = &values_[rowIndex(unit, scan)];
    // An edge across the rows shows on one side only: the better side holds.
    const double meanMargin = margin * kAcrossMeanMargin / std::sqrt(static_cast<double>(kAcrossRows));
    sideSum_.resize(w);
    for (const int side : {-1, 1}) {
        std::fill(sideSum_.begin(), sideSum_.end(), 0.0f);
        float rowNoise = 0.0f;
        for (int k = 1; k <= kAcrossRows; ++k) {
            int u, sc;
            if (!cellOf(grid, row + side * k, u, sc) || u > lastUnit)
                break;
            const float* other = &values_[rowIndex(u, sc)];
            for (size_t x = 0; x < w; ++x)
                sideSum_[x] += other[x];
            rowNoise = std::max(rowNoise, static_cast<float>(n * std::max(n, noise(u, sc))));
            if (k == 1)
                agreeAcross(mine, wide, other, 1, rowNoise, margin);
            else if (k == kAcrossRows)
                agreeAcross(mine, wide, sideSum_.data(), k, rowNoise, meanMargin);
        }
    }
}

void PictureNoiseFilter::agreeAcross(const float* mine, const float* wide, const float* other, int rows,
                                     float rowNoise, double margin) {
    const float scale = 1.0f / static_cast<float>(rows);
    for (int x = 0; x < width_; ++x) {
        const float theirs = other[x] * scale;
        products_[static_cast<size_t>(x)] = (mine[x] - wide[x]) * (theirs - wide[x]);
        const float d = mine[x] - theirs;
        halfSquares_[static_cast<size_t>(x)] = 0.5f * d * d;
    }
    // Along the row as far as the judge's power (smoothRow). The local
    // noise follows the level: under a tilted response the tones the
    // receiver hears weaker are far noisier than the row's median.
    meanAlong(products_.data(), productMeans_.data());
    meanAlong(halfSquares_.data(), halfSquareMeans_.data());
    for (int x = 0; x < width_; ++x) {
        const float product = productMeans_[static_cast<size_t>(x)];
        const float local = std::max(rowNoise, halfSquareMeans_[static_cast<size_t>(x)]);
        const float above = product - static_cast<float>(margin) * local;
        if (above > across_[static_cast<size_t>(x)]) {
            across_[static_cast<size_t>(x)] = above;
            acrossNoise_[static_cast<size_t>(x)] = local;
        }
    }
}

double PictureNoiseFilter::rowNoise(int unit, int scan, int lastUnit) {
    // The median difference from the row above and from the row below,
    // whichever is smaller (an edge across the rows shows on one side
    // only): for Gaussian noise of deviation n on both rows it is 0.954 n.
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    const float* mine = &values_[rowIndex(unit, scan)];
    double least = -1.0;
    for (const int dy : {-1, 1}) {
        int u, sc;
        if (!cellOf(grid, row + dy, u, sc) || u > lastUnit)
            continue;
        const float* other = &values_[rowIndex(u, sc)];
        differences_.resize(static_cast<size_t>(width_));
        for (int x = 0; x < width_; ++x)
            differences_[static_cast<size_t>(x)] = std::fabs(mine[x] - other[x]);
        const auto middle = differences_.begin() + width_ / 2;
        std::nth_element(differences_.begin(), middle, differences_.end());
        least = least < 0.0 ? *middle : std::min<double>(least, *middle);
    }
    return least < 0.0 ? 0.0 : least / 0.954;
}

PictureNoiseFilter::DetailRule PictureNoiseFilter::detailRule(double noise) {
    const double t = std::clamp((noise - kModerateNoise) / (kStrongNoise - kModerateNoise), 0.0, 1.0);
    auto between = [t](double moderate, double strong) { return moderate + (strong - moderate) * t; };
    return {between(kModerate.sigma, kStrong.sigma), between(kModerate.whiteMargin, kStrong.whiteMargin),
            between(kModerate.typicalMargin, kStrong.typicalMargin),
            between(kModerate.agreement, kStrong.agreement), between(kModerate.squaring, kStrong.squaring),
            between(kModerate.acrossMargin, kStrong.acrossMargin)};
}

int PictureNoiseFilter::bridgeReach(double noise) {
    const double t = std::clamp((kBridgeNoise - noise) / (kBridgeNoise - kModerateNoise), 0.0, 1.0);
    return static_cast<int>(std::lround(kBridge * t));
}

bool PictureNoiseFilter::weighSides(int unit, int scan, int lastUnit, int reach) {
    // A row far noisier than rows around it (sent in a fade's dip) takes
    // its value from them. Where the picture changes across the rows, those
    // on one side of it show another surface than its own, and its pixels
    // are too noisy to stop them (the range weights): a dip at a horizon
    // took the sky from above or the ground from below for rows of both.
    // Its mean over kCoarseReach pixels either side still tells the two
    // apart where the change runs along the row. So each row far less noisy
    // than this one weighs by how well its means match this row's (a range
    // weight over their noise, never below kLeastSideWeight, since the
    // noise of a row in a deep dip comes in bursts the model misses), and
    // these rows' weights are scaled back to their sum for every pixel: the
    // match moves weight from one side to the other but never to the noisy
    // rows. Rows of like noise, as all are on a steady signal, are left
    // as they are.
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    const double scale = grids_[static_cast<size_t>(grid)].scale;
    const double relative = relativeNoise(unit, scan);
    if (!(scale > 0.0))
        return false;
    const double snr = rowSnrAround(unit, scan);
    const float* mine = &coarse_[rowIndex(unit, scan)];
    const int blocks = stride_ / kBlock;
    const size_t span = static_cast<size_t>(2 * reach + 1);
    const size_t stride = static_cast<size_t>(stride_);
    sideWeights_.resize(span * stride);
    sideTested_.assign(span, 0);
    sideBefore_.assign(stride, 0.0f);
    sideAfter_.assign(stride, 0.0f);
    bool any = false;
    for (int dy = -reach; dy <= reach; ++dy) {
        int u, sc;
        if (dy == 0 || !cellOf(grid, row + dy, u, sc) || u > lastUnit)
            continue;
        const double other = relativeNoise(u, sc);
        if (!(relative > kSideNoiseRatio * other))
            continue;
        const double noise = scale * std::hypot(relative, other) / std::sqrt(2.0 * kCoarseReach + 1.0);
        float* w = &sideWeights_[static_cast<size_t>(dy + reach) * stride];
        rangeWeights(&coarse_[rowIndex(u, sc)], mine, static_cast<float>(1.0 / (kSideMargin * noise)), w, blocks);
        const float base = static_cast<float>(estimates_[0].weights[static_cast<size_t>(std::abs(dy))] *
                                              rowWeight(snr, rowSnrAround(u, sc)).share);
        for (size_t x = 0; x < stride; ++x) {
            w[x] = static_cast<float>(kLeastSideWeight) + static_cast<float>(1.0 - kLeastSideWeight) * w[x];
            sideBefore_[x] += base;
            sideAfter_[x] += base * w[x];
        }
        sideTested_[static_cast<size_t>(dy + reach)] = 1;
        any = true;
    }
    if (!any)
        return false;
    for (size_t d = 0; d < span; ++d) {
        if (!sideTested_[d])
            continue;
        float* w = &sideWeights_[d * stride];
        for (size_t x = 0; x < stride; ++x)
            w[x] = sideAfter_[x] > 0.0f ? w[x] * sideBefore_[x] / sideAfter_[x] : 1.0f;
    }
    return true;
}

void PictureNoiseFilter::smooth(int unit, int scan, int lastUnit, int count) {
    // A difference of two noisy values spreads sqrt(2) times the noise; the
    // noise below threshold comes in bursts, so up to five times that still
    // counts as the same surface (half as much again for the colour
    // differences, as for the width).
    const Channel channel = scanChannels_[static_cast<size_t>(scan)];
    const bool colour = channel == Channel::Cr || channel == Channel::Cb;
    const double same = colour ? 7.5 : 5.0;
    const double n = std::max(1.0, noise(unit, scan));
    const float inverseV = static_cast<float>(1.0 / (same * std::sqrt(2.0) * n));
    // Down the rows, a luminance row clear of the discriminator's threshold
    // (kClicklessNoise) is judged by the means of its values along the row
    // over three pixels (meanOfThree), and so is every row beside it: an
    // edge across the rows (the top of a letter, its bars) keeps its full
    // height in those means, while the noise falls to the share
    // downGuideGain_ leaves. On the noisy values themselves a letter's lying
    // strokes hardly stopped the smoothing where their edges are lower than
    // black on white's (white letters on blue kept 60 % of their contrast at
    // 10 dB in Robot 36, black on white 73 %); on the calmer means a tighter
    // limit holds, kDownGuideLimit times the spread of the two means'
    // difference (from both rows' noise: a row in a fade's dip is judged by
    // its own noise as well). Nearer the threshold and below it the noise
    // comes in bursts that even the means do not smooth (Martin M1's colour
    // bars at 0 dB lost 6 dB of PSNR): such rows keep the noisy values'
    // wide limit.
    const bool guided = !colour && relativeNoise(unit, scan) <= kClicklessNoise;
    const double guideGain = downGuideGain_[static_cast<size_t>(scan)];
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
    if (guided) {
        mineAlong_.resize(static_cast<size_t>(stride_));
        rowAlong_.resize(static_cast<size_t>(stride_));
        meanOfThree(mine, mineAlong_.data(), width_);
    }
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    rowWeights_.resize(static_cast<size_t>(stride_));
    const int reach = estimates_[0].reach;
    const double snr = rowSnrAround(unit, scan);
    const bool sided = weighSides(unit, scan, lastUnit, reach);
    for (int dy = -reach; dy <= reach; ++dy) {
        int u, sc;
        if (!cellOf(grid, row + dy, u, sc) || u > lastUnit)
            continue;
        const size_t at = rowIndex(u, sc);
        if (guided) {
            meanOfThree(&values_[at], rowAlong_.data(), width_);
            const double other = std::max(1.0, noise(u, sc));
            const float inverse =
                static_cast<float>(1.0 / (kDownGuideLimit * guideGain * std::sqrt(n * n + other * other)));
            rangeWeights(rowAlong_.data(), mineAlong_.data(), inverse, rowWeights_.data(), blocks);
        } else {
        rangeWeights(&values_[at], mine, inverseV, rowWeights_.data(), blocks);
        }
        if (sided && sideTested_[static_cast<size_t>(dy + reach)])
            multiply(rowWeights_.data(), &sideWeights_[static_cast<size_t>(dy + reach) * static_cast<size_t>(stride_)],
                     blocks);
        // Under fading the rows' signal-to-noise ratios differ: a row's
        // sums hold its signal's amplitude (snr, against this row's) and a
        // noise of power 2 snr + 1 (the products of signal and noise, and of
        // noise with noise); weighed by amplitude over noise power, their
        // sum measures the angle with the least noise. A row in a dip then
        // takes its value from the stronger rows around it, and about their
        // noise.
        const RowWeight rw = rowWeight(snr, rowSnrAround(u, sc));
        for (int e = 0; e < count; ++e) {
            Estimate& est = estimates_[static_cast<size_t>(e)];
            if (std::abs(dy) > est.reach)
                continue;
            const double wy = est.weights[static_cast<size_t>(std::abs(dy))] * rw.share;
            sw[static_cast<size_t>(e)] += wy * rw.amplitude,
                sw2[static_cast<size_t>(e)] += wy * wy * rw.noisePower;
            addRow(static_cast<float>(wy), rowWeights_.data(), &sumsRe_[at], &sumsIm_[at], &est.columnRe[m],
                   &est.columnIm[m], blocks);
        }
    }
    // Then along the row, judged by the values of the vertical averages
    // (their noise is smaller by the vertical weights' gain). The sums
    // beyond the row's ends are zero: they add nothing.
    for (int e = 0; e < count; ++e) {
        Estimate& est = estimates_[static_cast<size_t>(e)];
        const size_t i = static_cast<size_t>(e);
        valuesOf(toValue_, &est.columnRe[m], &est.columnIm[m], &est.centre[m], blocks);
        const double gainV = std::sqrt(sw2[i]) / std::max(sw[i], 1e-9);
        const float inverseH = static_cast<float>(1.0 / (same * std::sqrt(2.0) * std::max(1.0, n * gainV)));
        double hw = 1.0, hw2 = 1.0;
        for (int k = 1; k <= est.reach; ++k) {
            const double wx = est.weights[static_cast<size_t>(k)];
            hw += 2.0 * wx, hw2 += 2.0 * wx * wx;
        }
        est.gain = gainV * std::sqrt(hw2) / hw;
        est.gainDown = gainV;
        std::copy(est.columnRe.begin() + margin_, est.columnRe.begin() + margin_ + stride_,
                  est.re.begin() + margin_);
        std::copy(est.columnIm.begin() + margin_, est.columnIm.begin() + margin_ + stride_,
                  est.im.begin() + margin_);
        pairWeights_.resize(static_cast<size_t>(stride_ + est.reach));
        for (int k = 1; k <= est.reach; ++k)
            addNeighbours(k, est.weights[static_cast<size_t>(k)], &est.centre[m], inverseH, &est.columnRe[m],
                          &est.columnIm[m], &est.re[m], &est.im[m], pairWeights_.data(), blocks);
        valuesOf(toValue_, &est.re[m], &est.im[m], &est.value[m], blocks);
    }
}

} // namespace sstv
