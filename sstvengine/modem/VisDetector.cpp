#include "modem/VisDetector.h"

#include "modem/ModeTable.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sstv {
namespace {

constexpr double kCentre = 1900.0;
constexpr double kToneTolerance = 110.0; // Hz a tone may miss its nominal value
constexpr double kMaxOffset = 250.0;     // Hz of tuning offset accepted
constexpr int kCleanQuality = 2400;      // a wrong parity bit is forgiven above this

} // namespace

bool visParityOk(int code, bool parityBit) {
    const bool odd = std::popcount(static_cast<unsigned>(code & 0x7F)) % 2 == 1;
    const int idx = modeIndexForVis(code);
    const bool oddParityMode = idx >= 0 && modeTable()[static_cast<size_t>(idx)].visOddParity;
    // Even parity: the parity bit makes the count of ones even.
    return oddParityMode ? parityBit == !odd : parityBit == odd;
}

void VisDetector::configure(double rate) {
    rate_ = rate;
    size_t n = 1;
    while (n < static_cast<size_t>(rate * 1.2))
        n <<= 1;
    mask_ = n - 1;
    raw_.assign(n, 0.0f);
    p1_.assign(n, 0.0);
    p2_.assign(n, 0.0);
    reset();
}

void VisDetector::reset() {
    std::fill(raw_.begin(), raw_.end(), 0.0f);
    std::fill(p1_.begin(), p1_.end(), 0.0);
    std::fill(p2_.begin(), p2_.end(), 0.0);
    last_ = -1;
    nextStep_ = 0.0;
    pending_ = {};
    pendingAt_ = -1;
    holdUntil_ = -1;
    recentBest_ = kNoFigure;
    recentAt_ = -1;
}

double VisDetector::sumG(int64_t a, int64_t b) const {
    return p1_[b & mask_] - p1_[a & mask_];
}
double VisDetector::sumG2(int64_t a, int64_t b) const {
    return p2_[b & mask_] - p2_[a & mask_];
}

bool VisDetector::push(int64_t j, float hz) {
    if (last_ >= 0 && j != last_ + 1) {
        reset();
    }
    const double g = static_cast<double>(hz) - kCentre;
    const double prev1 = last_ >= 0 ? p1_[last_ & mask_] : 0.0;
    const double prev2 = last_ >= 0 ? p2_[last_ & mask_] : 0.0;
    raw_[j & mask_] = static_cast<float>(g);
    p1_[j & mask_] = prev1 + g;
    p2_[j & mask_] = prev2 + g * g;
    if (last_ < 0)
        nextStep_ = static_cast<double>(j) + ms(640);
    last_ = j;

    if (recentAt_ >= 0 && j - recentAt_ > ms(1000)) {
        recentBest_ = kNoFigure;
        recentAt_ = -1;
    }
    if (static_cast<double>(j) < nextStep_)
        return false;
    nextStep_ += rate_ / 1000.0;
    if (j < holdUntil_)
        return false;

    const Candidate c = evaluate(j);
    if (c.shaped && (recentBest_ == kNoFigure || c.quality > recentBest_ || j - recentAt_ > ms(1000))) {
        recentBest_ = c.quality;
        recentAt_ = j;
    }
    const bool usable = c.shaped && c.bitsOk && c.quality >= required_;
    if (usable && (pendingAt_ < 0 || c.quality > pending_.quality)) {
        pending_ = c;
        if (pendingAt_ < 0)
            pendingAt_ = j;
    }
    if (pendingAt_ >= 0 && j - pendingAt_ >= ms(10)) {
        const Candidate best = pending_;
        pendingAt_ = -1;
        pending_ = {};
        accept(best, j);
        return true;
    }
    return false;
}

VisDetector::Candidate VisDetector::evaluate(int64_t t) const {
    Candidate c;
    // Segments of the header ending at t: [leader 300][start 30][8 x 30][stop 30].
    const double msR = rate_ / 1000.0;
    const double stopEnd = static_cast<double>(t);
    const double startBit = stopEnd - 300.0 * msR;
    struct Seg {
        int64_t a, b;
    };
    auto seg = [&](double fromMs, double toMs, double trimMs) {
        return Seg{static_cast<int64_t>(std::llround(startBit + (fromMs + trimMs) * msR)),
                   static_cast<int64_t>(std::llround(startBit + (toMs - trimMs) * msR))};
    };
    auto mean = [&](Seg s) { return sumG(s.a, s.b) / static_cast<double>(s.b - s.a); };
    const Seg leader = seg(-300.0, 0.0, 10.0);
    const Seg start = seg(0.0, 30.0, 4.0);
    const Seg stop = seg(270.0, 300.0, 4.0);
    const double mLead = mean(leader), mStart = mean(start), mStop = mean(stop);
    const double startNominal = 1200.0 - kCentre;
    // The tuning offset, mostly from the long leader.
    const double wl = static_cast<double>(leader.b - leader.a), ws = static_cast<double>(start.b - start.a);
    const double offset =
        (mLead * wl + (mStart - startNominal) * ws + (mStop - startNominal) * ws) / (wl + 2 * ws);
    if (std::fabs(offset) > kMaxOffset || std::fabs(mLead - offset) > kToneTolerance ||
        std::fabs(mStart - startNominal - offset) > kToneTolerance ||
        std::fabs(mStop - startNominal - offset) > kToneTolerance)
        return c;
    c.shaped = true;
    c.offset = offset;
    c.startBit = startBit;

    double sq = 0.0, n = 0.0;
    auto spread = [&](Seg s, double nominal) {
        const double len = static_cast<double>(s.b - s.a);
        const double m = sumG(s.a, s.b) / len;
        const double var = std::max(0.0, sumG2(s.a, s.b) / len - m * m);
        const double bias = m - nominal - offset;
        sq += len * (var + bias * bias);
        n += len;
    };
    spread(leader, 0.0);
    spread(start, startNominal);
    spread(stop, startNominal);
    int bits = 0;
    c.bitsOk = true;
    const double one = 1100.0 - kCentre, zero = 1300.0 - kCentre;
    for (int i = 0; i < 8; ++i) {
        const Seg b = seg(30.0 + 30.0 * i, 60.0 + 30.0 * i, 4.0);
        const double m = mean(b) - offset;
        const bool isOne = m < (one + zero) / 2.0;
        if (std::fabs(m - (isOne ? one : zero)) > kToneTolerance)
            c.bitsOk = false;
        bits |= (isOne ? 1 : 0) << i;
        spread(b, isOne ? one : zero);
    }
    c.code = bits & 0x7F;
    c.parityBit = (bits >> 7) & 1;
    const double rms = std::sqrt(sq / std::max(1.0, n));
    c.quality = kScaleTop - static_cast<int>(std::min<double>(kScaleTop, std::lround(2.0 * rms)));
    return c;
}

// The start bit's leading edge: where the frequency falls through the middle
// of the leader and the start-bit tones, nearest to x. Sample j stands for the
// middle of its interval (j-1, j].
double VisDetector::edgeNear(double x, double offset) const {
    const double threshold = (0.0 + (1200.0 - kCentre)) / 2.0 + offset;
    const int64_t centre = static_cast<int64_t>(std::llround(x));
    double best = x;
    double bestDist = 1e300;
    const int64_t span = ms(8);
    for (int64_t j = centre - span; j <= centre + span; ++j) {
        const double a = raw_[(j - 1) & mask_], b = raw_[j & mask_];
        if (a > threshold && b <= threshold) {
            const double pos = (static_cast<double>(j) - 1.5) + (a - threshold) / (a - b);
            if (std::fabs(pos - x) < bestDist) {
                bestDist = std::fabs(pos - x);
                best = pos;
            }
        }
    }
    return best;
}

void VisDetector::accept(const Candidate& c, int64_t t) {
    header_.code = c.code;
    header_.parityBit = c.parityBit;
    header_.parityOk = visParityOk(c.code, c.parityBit);
    header_.quality = c.quality;
    header_.freqOffsetHz = c.offset;
    header_.imageStart = edgeNear(c.startBit, c.offset) + 300.0 * rate_ / 1000.0;
    header_.detectedAt = t;
    holdUntil_ = t + ms(400);
}

bool visHeaderAcceptable(const VisHeader& h) {
    if (h.parityOk)
        return true;
    return modeIndexForVis(h.code) >= 0 && h.quality >= kCleanQuality;
}

} // namespace sstv
