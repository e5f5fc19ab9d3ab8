#include "modem/SyncTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace sstv {
namespace {

// Sync-ness of one sample: +1 at the sync tone, -1 at black or above.
inline double syncness(float hz, double offsetHz) {
    return std::clamp((1350.0 + offsetHz - hz) / 150.0, -1.0, 1.0);
}

struct Score {
    std::vector<double> prefix; // prefix[i] = sum of syncness of samples first+0 .. first+i-1
    int64_t first = 0;
    double at(int64_t edge, int64_t before, int64_t after) const {
        // Samples edge+1 .. edge+after count +1; edge-before+1 .. edge count -1.
        auto s = [&](int64_t j) { return prefix[static_cast<size_t>(j - first)]; };
        const double sync = s(edge + after + 1) - s(edge + 1);
        const double pre = s(edge + 1) - s(edge - before + 1);
        return (sync - pre) / static_cast<double>(before + after);
    }
};

Score buildScore(const FrequencyTrack& track, int64_t from, int64_t to, double offsetHz,
                 std::complex<float> noise) {
    Score sc;
    sc.first = from;
    sc.prefix.resize(static_cast<size_t>(to - from + 1));
    double acc = 0.0;
    sc.prefix[0] = 0.0;
    for (int64_t j = from; j < to; ++j) {
        acc += syncness(track.at(j, noise), offsetHz);
        sc.prefix[static_cast<size_t>(j - from + 1)] = acc;
    }
    return sc;
}

// The edge to a fraction of a sample: where the frequency crosses midway
// between the level just before the edge and the sync tone.
double refineEdge(const FrequencyTrack& track, int64_t coarse, double rate, double offsetHz,
                  std::complex<float> noise) {
    const double before = track.mean(coarse - 0.6e-3 * rate, coarse - 0.25e-3 * rate);
    const double level = std::max(before, 1500.0 + offsetHz);
    const double threshold = (level + 1200.0 + offsetHz) / 2.0;
    double best = static_cast<double>(coarse);
    double bestDist = 1e300;
    for (int64_t j = coarse - 3; j <= coarse + 4; ++j) {
        const double a = track.at(j - 1, noise), b = track.at(j, noise);
        if (a > threshold && b <= threshold) {
            const double pos = (static_cast<double>(j) - 1.5) + (a - threshold) / (a - b);
            if (std::fabs(pos - coarse) < bestDist) {
                bestDist = std::fabs(pos - coarse);
                best = pos;
            }
        }
    }
    return best;
}

// The mean frequency over [a, b], every sample weighted by its power, less
// the noise's pull towards the band's middle.
double meanHz(const FrequencyTrack& track, double a, double b, std::complex<double> noise) {
    return track.hzOf(track.productSum(a, b, 1) - noise * (b - a), 1);
}

// A flank that can place an edge: a steady tone long enough to measure,
// far enough from the sync tone to tell apart from it.
bool steadyFlank(double samples, double hz, const SyncShape& shape) {
    return samples >= 4.0 && std::fabs(hz - shape.syncHz) >= 100.0;
}

// The pulse's place to a fraction of a sample, from its two edges at once.
// Each edge's place follows from the mean frequency m over a window [a, b]
// from the steady sync tone into a steady flanking tone: a step at p from
// frequency u to v gives m (b - a) = u (p - a) + v (b - p). The sync tone u
// is measured over the pulse's middle; the flank's v is u moved by the
// step between the two tones, so a tuning offset cancels. A flank's own
// frequency only tells whether it is there: over its few samples it takes
// in the band filter's ringing where the picture begins beyond it, and the
// noise of so short a stretch. m is read
//  - in a strong signal, from the phase advance across the window: exact,
//    whatever the band filter did between a and b;
//  - in a weak one, from the lag products, which weigh every moment by its
//    power, so the clicks of an FM discriminator below threshold (a phase
//    thrown by whole turns) count for little.
// An edge is used where a steady tone flanks the pulse; where both do, the
// mean of the two places is kept (which also cancels what the power
// weighting leaves at the edges, the same on both sides). Empty when no
// flank is steady.
std::optional<double> pulsePlace(const FrequencyTrack& track, int64_t coarse, const SyncShape& shape,
                                 double rate) {
    const double len = shape.length;
    const double reach = 0.6e-3 * rate;
    const double e = static_cast<double>(coarse);
    auto mean = [&](double a, double b) {
        return shape.strong ? track.mean(a, b) : meanHz(track, a, b, shape.noiseProduct);
    };
    // Half width of the window across an edge.
    auto half = [&](double flank) { return std::min(reach, 0.65 * flank); };
    const double wIn = std::min(reach, 0.3 * len);
    const double u = mean(e + wIn, e + len - wIn);
    // The lag products weigh every moment by its power: where the sync tone
    // and its flank arrive at different levels (a receiver whose audio
    // falls or rises towards the low tones), the mean over the edge leans
    // to the louder tone. Each tone's level (its coherent product, which
    // the noise leaves about alone) undoes that, so the edge is placed by
    // the frequencies alone.
    auto level = [&](double a, double b) {
        return b > a ? std::abs(track.productSum(a, b, 1) - shape.noiseProduct * (b - a)) / (b - a) : 0.0;
    };
    const double syncLevel = shape.strong ? 0.0 : level(e + wIn, e + len - wIn);
    // How far into [a, b] the sync tone reaches from its side, `syncFirst`
    // or not, the flank's tone being flankHz. Empty where the flank, over
    // [fa, fb], is not nearer its own tone than the sync's: a sender that
    // sends the flank as more sync (some send the B/W modes' porch so).
    auto reachOf = [&](double a, double b, bool syncFirst, double flankHz, double fa,
                       double fb) -> std::optional<double> {
        const double v = u + flankHz - shape.syncHz;
        const double flank = meanHz(track, fa, fb, shape.noiseProduct);
        if (!(std::fabs(flank - v) < std::fabs(flank - u)))
            return std::nullopt;
        const double m = mean(a, b);
        // The sync's share f of [a, b], from m = (r u f + v (1 - f)) /
        // (r f + 1 - f) for the sync's level r times the flank's.
        const double flankLevel = shape.strong ? 0.0 : level(fa, fb);
        const double r =
            syncLevel > 0.0 && flankLevel > 0.0 ? std::clamp(syncLevel / flankLevel, 0.01, 100.0) : 1.0;
        const double plain = std::clamp((m - v) / (u - v), 0.0, 1.0);
        const double f = (r == 1.0 ? plain : plain / (plain + r * (1.0 - plain))) * (b - a);
        return syncFirst ? a + f : b - f;
    };
    double sum = 0.0;
    int edges = 0;
    if (steadyFlank(shape.before, shape.beforeHz, shape)) {
        const double w = half(shape.before);
        if (const auto p = reachOf(e - w, e + w, false, shape.beforeHz, e - shape.before, e - w))
            sum += *p, ++edges;
    }
    if (steadyFlank(shape.after, shape.afterHz, shape)) {
        const double w = half(shape.after);
        if (const auto p = reachOf(e + len - w, e + len + w, true, shape.afterHz, e + len + w, e + len + shape.after))
            sum += *p - len, ++edges;
    }
    if (edges == 0)
        return std::nullopt;
    return sum / edges;
}

double placeOf(const FrequencyTrack& track, int64_t coarse, const SyncShape& shape, double rate,
               double offsetHz) {
    if (const std::optional<double> p = pulsePlace(track, coarse, shape, rate))
        return *p;
    return refineEdge(track, coarse, rate, offsetHz, std::complex<float>(shape.noiseProduct));
}

} // namespace

SyncEdge findSyncEdge(const FrequencyTrack& track, double expected, double halfWindow, const SyncShape& shape,
                      double minScore, double rate, double offsetHz) {
    const double syncLen = shape.length;
    const int64_t before = std::max<int64_t>(2, std::llround(1.0e-3 * rate));
    const int64_t after = std::max<int64_t>(2, std::llround(0.8 * syncLen));
    const int64_t lo = static_cast<int64_t>(std::floor(expected - halfWindow));
    const int64_t hi = static_cast<int64_t>(std::ceil(expected + halfWindow));
    const Score sc =
        buildScore(track, lo - before, hi + after + 2, offsetHz, std::complex<float>(shape.noiseProduct));
    SyncEdge e;
    e.score = -2.0;
    int64_t bestEdge = lo;
    for (int64_t edge = lo; edge <= hi; ++edge) {
        const double s = sc.at(edge, before, after);
        // Ties go to the edge nearest the expectation.
        if (s > e.score + 1e-9 ||
            (std::fabs(s - e.score) <= 1e-9 && std::fabs(edge - expected) < std::fabs(bestEdge - expected))) {
            e.score = s;
            bestEdge = edge;
        }
    }
    e.found = e.score >= minScore;
    e.position = e.found ? placeOf(track, bestEdge, shape, rate, offsetHz) : expected;
    return e;
}

SyncEdge acquireSyncPhase(const FrequencyTrack& track, double from, double period, int periods,
                          const SyncShape& shape, double rate, double offsetHz) {
    const double syncLen = shape.length;
    const int64_t before = std::max<int64_t>(2, std::llround(1.0e-3 * rate));
    const int64_t after = std::max<int64_t>(2, std::llround(0.8 * syncLen));
    const int64_t lo = static_cast<int64_t>(std::floor(from));
    const int64_t span = static_cast<int64_t>(std::ceil(period));
    const Score sc = buildScore(
        track, lo - before, lo + span + static_cast<int64_t>(std::ceil(period * (periods - 1))) + after + 2,
        offsetHz, std::complex<float>(shape.noiseProduct));
    SyncEdge e;
    e.score = -2.0;
    int64_t bestEdge = lo;
    for (int64_t k = 0; k < span; ++k) {
        double s = 0.0;
        for (int p = 0; p < periods; ++p)
            s += sc.at(lo + k + static_cast<int64_t>(std::llround(p * period)), before, after);
        s /= periods;
        if (s > e.score) {
            e.score = s;
            bestEdge = lo + k;
        }
    }
    e.found = e.score >= 0.3;
    e.position = placeOf(track, bestEdge, shape, rate, offsetHz);
    return e;
}

void SyncTracker::start(double anchor, double period, double syncOffset, bool fitSlope) {
    anchor_ = anchor;
    period_ = period;
    syncOffset_ = syncOffset;
    fitSlope_ = fitSlope;
    correction_ = slope_ = 0.0;
    haveLine_ = false;
    lineC_ = lineS_ = 0.0;
    searched_ = false;
    units_.clear();
    positions_.clear();
    fitted_ = false;
}

void SyncTracker::setPeriod(double period, double syncOffset) {
    period_ = period;
    haveLine_ = false; // measured against the old period
    searched_ = false;
    syncOffset_ = syncOffset;
    refit();
}

void SyncTracker::setLine(double c, double s) {
    searched_ = true;
    searchC_ = c, searchS_ = s;
    refit();
}

void SyncTracker::addEdge(int unit, double position) {
    units_.push_back(unit);
    positions_.push_back(position);
    refit();
}

int SyncTracker::inliers(double c, double s, const std::vector<double>& dev, std::vector<char>* use) const {
    int count = 0;
    for (size_t i = 0; i < dev.size(); ++i) {
        const bool in = std::fabs(dev[i] - (c + s * units_[i])) <= tolerance_;
        count += in;
        if (use)
            (*use)[i] = in;
    }
    return count;
}

void SyncTracker::refit() {
    const size_t n = units_.size();
    slope_ = 0.0;
    correction_ = 0.0;
    fitted_ = false;
    if (searched_) {
        fitted_ = true;
        correction_ = searchC_;
        slope_ = fitSlope_ ? searchS_ : 0.0;
        return;
    }
    if (n == 0)
        return;
    std::vector<double> dev(n);
    for (size_t i = 0; i < n; ++i)
        dev[i] = positions_[i] - (anchor_ + syncOffset_ + units_[i] * period_);
    // The steepest slope looked for: 0.3 % of the period (3,000 ppm).
    const double maxSlope = 0.003 * period_;
    const bool slope = fitSlope_ && n >= 8;
    double bestC = 0.0, bestS = 0.0;
    int best = 0;
    // The offset most edges share, on the nominal clock: for each edge's
    // deviation, how many lie within the tolerance of it (sorted: two
    // binary searches each).
    std::vector<double> sorted = dev;
    std::sort(sorted.begin(), sorted.end());
    for (const double d : sorted) {
        const auto lo = std::lower_bound(sorted.begin(), sorted.end(), d - tolerance_);
        const auto hi = std::upper_bound(sorted.begin(), sorted.end(), d + tolerance_);
        const int k = static_cast<int>(hi - lo);
        if (k > best || (k == best && std::fabs(d) < std::fabs(bestC)))
            best = k, bestC = d;
    }
    if (slope) {
        // A clock error must win clearly: a slope found by chance in noise
        // would slant the whole picture.
        int bestSloped = best + std::max(2, static_cast<int>(0.05 * n));
        // The line found before, then (every eighth edge, and while there
        // are few) lines through pairs of edges; pairs drawn by a fixed
        // sequence, so the same edges always give the same fit.
        if (haveLine_) {
            const int k = inliers(lineC_, lineS_, dev, nullptr);
            if (k > bestSloped)
                bestSloped = k, best = k, bestC = lineC_, bestS = lineS_;
        }
        const bool search = n < 32 || n % 8 == 0 || !haveLine_;
        const int tries = search ? static_cast<int>(std::min<size_t>(n * (n - 1) / 2, 200)) : 0;
        uint32_t state = 12345u;
        auto next = [&] {
            state = state * 1664525u + 1013904223u;
            return static_cast<size_t>((state >> 8) % n);
        };
        for (int t = 0; t < tries; ++t) {
            const size_t a = next(), b = next();
            if (units_[a] == units_[b])
                continue;
            const double s = (dev[b] - dev[a]) / (units_[b] - units_[a]);
            if (std::fabs(s) > maxSlope)
                continue;
            const double c = dev[a] - s * units_[a];
            const int k = inliers(c, s, dev, nullptr);
            if (k > bestSloped)
                bestSloped = k, best = k, bestC = c, bestS = s;
        }
    }
    // Too few edges agree: the start's time base stands. Few is counted
    // against the edges found and against the units looked at: where pulses
    // are rarely found at all (a receiver that buries the sync tone), a
    // handful that happen to agree is more likely picture content that
    // repeats from line to line than the syncs.
    const int looked = units_.back() + 1;
    if (best < std::max({3, static_cast<int>(0.15 * n), looked / 20}))
        return;
    // The line through the agreeing edges, by least squares weighted with
    // Tukey's biweight: an edge's weight falls smoothly with its distance
    // from the line, in units of the edges' own scatter (from their median
    // distance), to nothing beyond 4.7 times that. A plain least-squares
    // fit through every edge within the tolerance would be held by the
    // noise's edges near the tolerance's ends: in weak signals, where the
    // tolerance is wide, a line turned about the picture's middle kept as
    // many of them and stayed turned. Reweighted a few times, the line
    // settles on the densest run of edges.
    std::vector<double> fx(units_.begin(), units_.end());
    const std::vector<double>& fy = dev;
    double c = bestC, s = bestS;
    std::vector<double> spread;
    spread.reserve(fx.size());
    for (int pass = 0; pass < 6; ++pass) {
        spread.clear();
        for (size_t i = 0; i < fx.size(); ++i) {
            const double r = std::fabs(fy[i] - (c + s * fx[i]));
            if (r <= tolerance_)
                spread.push_back(r);
        }
        if (spread.size() < 2)
            break;
        const auto mid = spread.begin() + static_cast<std::ptrdiff_t>(spread.size() / 2);
        std::nth_element(spread.begin(), mid, spread.end());
        const double limit = 4.685 * std::max(1.4826 * *mid, 0.05);
        double sw = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
        for (size_t i = 0; i < fx.size(); ++i) {
            const double r = std::fabs(fy[i] - (c + s * fx[i]));
            const double q = r / limit;
            const double w = r <= tolerance_ && q < 1.0 ? (1.0 - q * q) * (1.0 - q * q) : 0.0;
            const double x = fx[i], y = fy[i];
            sw += w, sx += w * x, sy += w * y, sxx += w * x * x, sxy += w * x * y;
        }
        if (!(sw > 0.0))
            break;
        const double det = sw * sxx - sx * sx;
        if (slope && det > 1e-9 * sw * sxx) {
            s = std::clamp((sw * sxy - sx * sy) / det, -maxSlope, maxSlope);
            c = (sy - s * sx) / sw;
        } else {
            s = 0.0;
            c = sy / sw;
        }
    }
    fitted_ = true;
    correction_ = c;
    slope_ = s;
    if (slope && s != 0.0) {
        haveLine_ = true;
        lineC_ = c, lineS_ = s;
    }
}

} // namespace sstv
