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
    clearNoise();
}

void PictureNoiseFilter::clearNoise() {
    grids_.assign(gridScans_.size(), Grid{});
    for (Grid& g : grids_)
        g.histogram.assign(kBins, 0);
    lastValues_.assign(gridScans_.size() * static_cast<size_t>(width_), 0.0f);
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

double PictureNoiseFilter::sigma(int scan) const {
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
    const double noise = (bin + 0.5) / 2.0 / 0.954;
    // The colour differences reach the picture amplified (up to twice, in
    // blue) and carry little detail the eye looks for: half as much again.
    const Channel c = scanChannels_[static_cast<size_t>(scan)];
    const double k = (c == Channel::Cr || c == Channel::Cb) ? 1.5 : 1.0;
    return std::min(strength_.maxSigma * k, noise * k / strength_.divisor);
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

void PictureNoiseFilter::smoothRow(int unit, int scan, int lastUnit,
                                   std::vector<std::complex<float>>& out) const {
    out.resize(static_cast<size_t>(width_));
    const double s = sigma(scan);
    const auto* self = &sums_[(static_cast<size_t>(unit) * scanChannels_.size() + static_cast<size_t>(scan)) *
                              static_cast<size_t>(width_)];
    if (s < 0.3) {
        std::copy(self, self + width_, out.begin());
        return;
    }
    const int reach = static_cast<int>(std::ceil(2.5 * s));
    std::vector<float> w(static_cast<size_t>(reach + 1));
    for (int k = 0; k <= reach; ++k)
        w[static_cast<size_t>(k)] = static_cast<float>(std::exp(-0.5 * k * k / (s * s)));
    // Vertical first: the rows around this one (up to lastUnit), weighted.
    std::vector<std::complex<float>> column(static_cast<size_t>(width_), std::complex<float>{});
    const int grid = gridOf(scan);
    const int row = rowOf(unit, scan);
    for (int dy = -reach; dy <= reach; ++dy) {
        int u, sc;
        if (!cellOf(grid, row + dy, u, sc) || u > lastUnit)
            continue;
        const float wy = w[static_cast<size_t>(std::abs(dy))];
        const auto* r = &sums_[(static_cast<size_t>(u) * scanChannels_.size() + static_cast<size_t>(sc)) *
                               static_cast<size_t>(width_)];
        for (int x = 0; x < width_; ++x)
            column[static_cast<size_t>(x)] += wy * r[x];
    }
    // Then along the row. The sums are left unnormalised: only their angle
    // counts.
    for (int x = 0; x < width_; ++x) {
        std::complex<float> acc = column[static_cast<size_t>(x)];
        for (int k = 1; k <= reach; ++k) {
            const float wx = w[static_cast<size_t>(k)];
            if (x - k >= 0)
                acc += wx * column[static_cast<size_t>(x - k)];
            if (x + k < width_)
                acc += wx * column[static_cast<size_t>(x + k)];
        }
        out[static_cast<size_t>(x)] = acc;
    }
}

} // namespace sstv
