#include "modem/VisDetector.h"

#include "dsp/FastAtan2.h"
#include "modem/ModeTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>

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

void VisDetector::configure(double rate, const FmDemodulator& demod) {
    rate_ = rate;
    // The lowest tone with the largest offset, 1,100 - 250 Hz, lies 900 Hz
    // below the band's middle: its lag product must stay within half a turn.
    lag_ = std::clamp(static_cast<int>(rate / 1900.0), 1, FmDemodulator::kMaxLag);
    second_ = ms(1000);
    tenMs_ = ms(10);
    // The inner parts of the header's segments (the leader less 10 ms at
    // each end, the bits less 4 ms) relative to the stop bit's end.
    auto at = [&](double ms) { return static_cast<int64_t>(std::llround((ms - 300.0) * rate / 1000.0)); };
    auto set = [&](int i, double fromMs, double toMs, double trimMs) {
        segFrom_[i] = at(fromMs + trimMs);
        segTo_[i] = at(toMs - trimMs);
    };
    set(0, -300.0, 0.0, 10.0);
    set(1, 0.0, 30.0, 4.0);
    for (int i = 0; i < 8; ++i)
        set(2 + i, 30.0 + 30.0 * i, 60.0 + 30.0 * i, 4.0);
    set(10, 270.0, 300.0, 4.0);
    corrLag_ = demod.noiseCorrelation(lag_);
    noiseBw_ = demod.noiseBandwidth();
    size_t n = 1;
    while (n < static_cast<size_t>(rate * 1.2))
        n <<= 1;
    mask_ = n - 1;
    zRe_.assign(n, 0.0f);
    zIm_.assign(n, 0.0f);
    for (auto* v : {&pRe_, &pIm_, &pMag_, &pMag2_})
        v->assign(n, 0.0);
    reset();
}

void VisDetector::reset() {
    std::fill(zRe_.begin(), zRe_.end(), 0.0f);
    std::fill(zIm_.begin(), zIm_.end(), 0.0f);
    for (auto* v : {&pRe_, &pIm_, &pMag_, &pMag2_})
        std::fill(v->begin(), v->end(), 0.0);
    last_ = -1;
    nextStep_ = 0.0;
    pending_ = {};
    pendingAt_ = -1;
    holdUntil_ = -1;
    recentBest_ = kNoFigure;
    recentAt_ = -1;
}

VisDetector::Sums VisDetector::sums(int64_t a, int64_t b) const {
    const size_t x = static_cast<size_t>(b) & mask_, y = static_cast<size_t>(a) & mask_;
    return {pRe_[x] - pRe_[y], pIm_[x] - pIm_[y], pMag_[x] - pMag_[y], pMag2_[x] - pMag2_[y],
            static_cast<double>(b - a)};
}

bool VisDetector::push(int64_t j, const DemodSample& s) {
    if (last_ >= 0 && j != last_ + 1) {
        reset();
    }
    const size_t at = static_cast<size_t>(j) & mask_;
    const size_t prev = static_cast<size_t>(last_ >= 0 ? last_ : j) & mask_;
    const bool first = last_ < 0;
    zRe_[at] = s.re;
    zIm_[at] = s.im;
    auto product = [&](int lag, double& re, double& im) {
        const size_t q = static_cast<size_t>(j - lag) & mask_;
        re = double(s.re) * zRe_[q] + double(s.im) * zIm_[q];
        im = double(s.im) * zRe_[q] - double(s.re) * zIm_[q];
    };
    double rl, il;
    product(lag_, rl, il);
    const double pw = double(s.re) * s.re + double(s.im) * s.im;
    pRe_[at] = (first ? 0.0 : pRe_[prev]) + rl;
    pIm_[at] = (first ? 0.0 : pIm_[prev]) + il;
    pMag_[at] = (first ? 0.0 : pMag_[prev]) + pw;
    pMag2_[at] = (first ? 0.0 : pMag2_[prev]) + pw * pw;
    last_ = j;
    if (first)
        nextStep_ = static_cast<double>(j) + ms(640);
    if (recentAt_ >= 0 && j - recentAt_ > second_) {
        recentBest_ = kNoFigure;
        recentAt_ = -1;
    }
    if (static_cast<double>(j) < nextStep_)
        return false;
    nextStep_ += rate_ / 1000.0;
    if (j < holdUntil_)
        return false;

    const Candidate c = evaluate(j);
    if (c.shaped && (recentBest_ == kNoFigure || c.quality > recentBest_ || j - recentAt_ > second_)) {
        recentBest_ = c.quality;
        recentAt_ = j;
    }
    const bool usable = c.shaped && c.bitsOk && c.quality >= required_;
    if (usable && (pendingAt_ < 0 || c.quality > pending_.quality)) {
        pending_ = c;
        if (pendingAt_ < 0)
            pendingAt_ = j;
    }
    if (pendingAt_ >= 0 && j - pendingAt_ >= tenMs_) {
        const Candidate best = pending_;
        accept(best, j);
        pendingAt_ = -1;
        pending_ = {};
        return true;
    }
    return false;
}

VisDetector::Candidate VisDetector::evaluate(int64_t t) const {
    Candidate c;
    const double startBit = static_cast<double>(t) - 300.0 * rate_ / 1000.0;
    struct Seg {
        int64_t a, b;
    };
    Seg segs[11];
    for (int i = 0; i < 11; ++i)
        segs[i] = {t + segFrom_[i], t + segTo_[i]};
    Sums parts[11];
    // Signal and noise power from the moments of the power over
    // every tone of the header.
    double m2 = 0.0, m4 = 0.0, n = 0.0;
    for (int i = 0; i < 11; ++i) {
        parts[i] = sums(segs[i].a, segs[i].b);
        m2 += parts[i].mag, m4 += parts[i].mag2, n += parts[i].n;
    }
    m2 /= n, m4 /= n;
    const double signal = std::sqrt(std::max(0.0, 2.0 * m2 * m2 - m4));
    const double noise = std::max(0.0, m2 - signal);
    if (!(signal > 0.0))
        return c;
    // What the noise alone adds to the product, per sample.
    const std::complex<double> bias = noise * corrLag_;
    double g[11];
    auto measure = [&](int i) {
        const Sums& p = parts[i];
        g[i] = FmDemodulator::kCentreHz +
               dsp::fastAtan2(static_cast<float>(p.im - p.n * bias.imag()),
                              static_cast<float>(p.re - p.n * bias.real())) *
                   rate_ / (2.0 * M_PI * lag_) -
               kCentre;
    };
    // The leader, start and stop bits first: most positions fail on them.
    for (int i : {0, 1, 10})
        measure(i);
    const double mLead = g[0], mStart = g[1], mStop = g[10];
    const double startNominal = 1200.0 - kCentre;
    // The tuning offset, mostly from the long leader.
    const double wl = parts[0].n, ws = parts[1].n;
    const double offset =
        (mLead * wl + (mStart - startNominal) * ws + (mStop - startNominal) * ws) / (wl + 2 * ws);
    if (std::fabs(offset) > kMaxOffset || std::fabs(mLead - offset) > kToneTolerance ||
        std::fabs(mStart - startNominal - offset) > kToneTolerance ||
        std::fabs(mStop - startNominal - offset) > kToneTolerance)
        return c;
    for (int i = 2; i < 10; ++i)
        measure(i);
    c.shaped = true;
    c.offset = offset;
    c.startBit = startBit;

    double sq = 0.0, w = 0.0;
    auto spread = [&](int i, double nominal) {
        const double d = g[i] - nominal - offset;
        sq += parts[i].n * d * d;
        w += parts[i].n;
    };
    spread(0, 0.0);
    spread(1, startNominal);
    spread(10, startNominal);
    int bits = 0;
    c.bitsOk = true;
    const double one = 1100.0 - kCentre, zero = 1300.0 - kCentre;
    for (int i = 0; i < 8; ++i) {
        const Seg& b = segs[2 + i];
        const double e1 = toneEnergy(b.a, b.b, 1100.0 + offset), e0 = toneEnergy(b.a, b.b, 1300.0 + offset);
        const bool isOne = e1 > e0;
        // A bit is clear when its tone carries clearly more than the other.
        if (std::max(e0, e1) < 2.0 * std::min(e0, e1))
            c.bitsOk = false;
        bits |= (isOne ? 1 : 0) << i;
        spread(2 + i, isOne ? one : zero);
    }
    // The start and stop bits must carry their own tone, not a data tone a
    // bit away: in deep noise a header seen one or two bits off would
    // otherwise fit the frequency tolerances.
    for (const int i : {1, 10}) {
        const Seg& b = segs[i];
        const double sync = toneEnergy(b.a, b.b, 1200.0 + offset);
        if (sync <
            1.5 * std::max(toneEnergy(b.a, b.b, 1100.0 + offset), toneEnergy(b.a, b.b, 1300.0 + offset)))
            c.bitsOk = false;
    }
    c.code = bits & 0x7F;
    c.parityBit = (bits >> 7) & 1;
    const double snr3k = noise > 0.0 ? signal / noise * noiseBw_ / 3000.0 : 1e12;
    c.snr = snr3k;
    const double jitter = 400.0 / std::sqrt(snr3k);
    const double rms = std::sqrt(jitter * jitter + sq / std::max(1.0, w));
    c.quality = kScaleTop - static_cast<int>(std::min<double>(kScaleTop, std::lround(2.0 * rms)));
    return c;
}

// Energy of samples (a, b] at `hz`: the squared length of their sum turned
// by that tone.
double VisDetector::toneEnergy(int64_t a, int64_t b, double hz) const {
    const double w = 2.0 * M_PI * (hz - FmDemodulator::kCentreHz) / rate_;
    const std::complex<double> step = std::polar(1.0, -w);
    std::complex<double> turn = 1.0, sum = 0.0;
    for (int64_t j = a + 1; j <= b; ++j) {
        const size_t k = static_cast<size_t>(j) & mask_;
        sum += std::complex<double>(zRe_[k], zIm_[k]) * turn;
        turn *= step;
    }
    return std::norm(sum);
}

// The start bit's leading edge, found by sliding the whole header's tone
// pattern (the end of the leader, the start bit, the bits as read, the stop
// bit) over the samples and taking the
// position in [lo, hi] where the tones collect the most energy: every transition of the
// header helps, so the edge holds in noise that hides each one alone.
double VisDetector::locateStart(int64_t lo, int64_t hi, double offset, int bits) const {
    hi = std::max(lo, hi);
    const int64_t from = lo - ms(205);
    const int64_t to = hi + ms(291);
    if (to > last_ || to - from + 1 > static_cast<int64_t>(mask_))
        return static_cast<double>(hi);
    // Prefix sums of the samples turned by each tone.
    const double tones[4] = {1900.0, 1200.0, 1100.0, 1300.0};
    const size_t n = static_cast<size_t>(to - from + 1);
    std::vector<std::complex<double>> prefix[4];
    for (int t = 0; t < 4; ++t) {
        prefix[t].assign(n + 1, 0.0);
        const double w = 2.0 * M_PI * (tones[t] + offset - FmDemodulator::kCentreHz) / rate_;
        const std::complex<double> step = std::polar(1.0, -w);
        std::complex<double> turn = 1.0;
        for (size_t i = 0; i < n; ++i) {
            const size_t k = static_cast<size_t>(from + static_cast<int64_t>(i)) & mask_;
            prefix[t][i + 1] = prefix[t][i] + std::complex<double>(zRe_[k], zIm_[k]) * turn;
            turn *= step;
        }
    }
    // Segment (a, b] in samples relative to the edge, with its tone.
    struct Part {
        int64_t a, b;
        int tone;
    };
    // The stop bit's end is not always in yet.
    std::vector<Part> parts{{-ms(200), 0, 0}, {0, ms(30), 1}, {ms(270), ms(290), 1}};
    for (int i = 0; i < 8; ++i)
        parts.push_back({ms(30 + 30 * i), ms(60 + 30 * i), ((bits >> i) & 1) ? 2 : 3});
    auto score = [&](int64_t edge) {
        double e = 0.0;
        for (const Part& p : parts) {
            const size_t a = static_cast<size_t>(edge + p.a - from),
                         b = static_cast<size_t>(edge + p.b - from);
            e += std::norm(prefix[p.tone][b + 1] - prefix[p.tone][a + 1]);
        }
        return e;
    };
    int64_t best = lo;
    double bestScore = -1.0;
    for (int64_t edge = lo; edge <= hi; ++edge) {
        const double e = score(edge);
        if (e > bestScore)
            bestScore = e, best = edge;
    }
    if (best == lo || best == hi)
        return static_cast<double>(best);
    const double l = score(best - 1), m = bestScore, r = score(best + 1);
    const double den = l - 2.0 * m + r;
    const double frac = den < 0.0 ? std::clamp(0.5 * (l - r) / den, -0.5, 0.5) : 0.0;
    return static_cast<double>(best) + frac;
}

void VisDetector::accept(const Candidate& c, int64_t t) {
    header_.code = c.code;
    header_.parityBit = c.parityBit;
    header_.parityOk = visParityOk(c.code, c.parityBit);
    header_.quality = c.quality;
    header_.freqOffsetHz = c.offset;
    header_.snr = c.snr;
    // The header lies within 15 ms before the first position that fitted
    // and the last one the samples already cover.
    const double first = static_cast<double>(pendingAt_ - ms(300));
    const int64_t lo = static_cast<int64_t>(std::floor(first)) - ms(15);
    const int64_t hi = std::min(static_cast<int64_t>(std::ceil(first)) + ms(25), last_ - ms(291));
    header_.imageStart =
        locateStart(lo, hi, c.offset, c.code | (c.parityBit ? 0x80 : 0)) + 300.0 * rate_ / 1000.0;
    header_.detectedAt = t;
    holdUntil_ = t + ms(400);
}

bool visHeaderAcceptable(const VisHeader& h) {
    if (h.parityOk)
        return true;
    return modeIndexForVis(h.code) >= 0 && h.quality >= kCleanQuality;
}

} // namespace sstv
