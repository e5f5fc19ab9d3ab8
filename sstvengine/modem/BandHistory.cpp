/*
 * Keeps a time-ordered list of demodulator bands and answers noise questions about any point or
 * interval of the track. start() must come first, since it lays down the entry that every lookup
 * and scale relies on; change() then appends to it. Point queries find one stretch through
 * indexAt(), while interval queries begin there and walk forward, weighting each stretch by its
 * overlap.
 */
#include "modem/BandHistory.h"

#include <algorithm>
#include <limits>

namespace sstv {

BandHistory::Band BandHistory::of(const FmDemodulator& demod) {
    Band band;
    band.noiseBandwidth = demod.noiseBandwidth();
    for (int lag = 0; lag <= FmDemodulator::kMaxLag; ++lag)
        band.correlation[static_cast<size_t>(lag)] = demod.noiseCorrelation(lag);
    return band;
}

void BandHistory::start(const Band& band) {
    stretches_.clear();
    // Starting at minus infinity puts every finite time in some stretch.
    stretches_.push_back({-std::numeric_limits<double>::infinity(), band, 1.0});
}

void BandHistory::change(double from, const Band& band) {
    const double first = stretches_.front().band.noiseBandwidth;
    // Scales are relative to the first band, not the previous one; a first bandwidth of zero gives
    // 1.
    stretches_.push_back({from, band, first > 0.0 ? band.noiseBandwidth / first : 1.0});
}

// A time equal to a change still belongs to the earlier stretch. The binary search needs ascending
// start times.
size_t BandHistory::indexAt(double t) const {
    // The first stretch that starts at or after t is the one after it.
    const auto after = std::lower_bound(stretches_.begin() + 1, stretches_.end(), t,
                                        [](const Stretch& s, double v) { return s.from < v; });
    return static_cast<size_t>(after - stretches_.begin()) - 1;
}

const BandHistory::Band& BandHistory::at(double t) const {
    return stretches_[indexAt(t)].band;
}

double BandHistory::noisePowerAt(double power, double t) const {
    if (stretches_.size() == 1)
        return power;
    return power * stretches_[indexAt(t)].scale;
}

double BandHistory::noisePowerOver(double power, double a, double b) const {
    // An empty or reversed interval returns the power unscaled, avoiding a division by zero.
    if (stretches_.size() == 1 || !(b > a))
        return power;
    double sum = 0.0;
    for (size_t i = indexAt(a); i < stretches_.size() && stretches_[i].from < b; ++i) {
        const double from = std::max(a, stretches_[i].from);
        const double to = i + 1 < stretches_.size() ? std::min(b, stretches_[i + 1].from) : b;
        // When a falls exactly on a change, the first stretch has no overlap and is skipped.
        if (to > from)
            sum += stretches_[i].scale * (to - from);
    }
    // With power 2 and scale 1 until time 10, then 0.5, the interval (6, 14] gives 2 * (4 + 2) / 8
    // = 1.5.
    return power * sum / (b - a);
}

std::complex<double> BandHistory::noiseProductOver(double power, int lag, double a, double b) const {
    // Lags outside the table use its nearest end, so a negative lag reads entry 0.
    const size_t l = static_cast<size_t>(std::clamp(lag, 0, FmDemodulator::kMaxLag));
    if (stretches_.size() == 1)
        return power * stretches_.front().band.correlation[l] * (b - a);
    std::complex<double> sum = 0.0;
    for (size_t i = indexAt(a); i < stretches_.size() && stretches_[i].from < b; ++i) {
        const double from = std::max(a, stretches_[i].from);
        const double to = i + 1 < stretches_.size() ? std::min(b, stretches_[i + 1].from) : b;
        if (to > from)
            sum += stretches_[i].scale * stretches_[i].band.correlation[l] * (to - from);
    }
    // A total, not a mean, so it grows with the interval's length.
    return power * sum;
}

} // namespace sstv
