#include "modem/PictureNoiseFilter.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

constexpr int kBins = 512; // half levels up to 256

} // namespace

void PictureNoiseFilter::start(const ModeSpec& mode, const Strength& strength) {
    mode_ = &mode;
    strength_ = strength;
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
    sums_.assign(static_cast<size_t>(mode.units) * scanChannels_.size() * static_cast<size_t>(width_), {});
    values_.assign(sums_.size(), 0.0f);
    rangeTable_.resize(48);
    for (size_t i = 0; i < rangeTable_.size(); ++i) {
        const double r = (static_cast<double>(i) + 0.5) / 16.0;
        rangeTable_[i] = static_cast<float>(std::exp(-0.5 * r * r));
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

std::complex<float>* PictureNoiseFilter::sums(int unit, int scan) {
    return &sums_[(static_cast<size_t>(unit) * scanChannels_.size() + static_cast<size_t>(scan)) *
                  static_cast<size_t>(width_)];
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

} // namespace sstv
