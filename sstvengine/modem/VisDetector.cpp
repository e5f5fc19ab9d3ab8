#include "modem/VisDetector.h"

#include "dsp/FastAtan2.h"
#include "dsp/VectorClones.h"
#include "modem/ModeTable.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <complex>
#include <limits>

namespace sstv {
namespace {

constexpr double kCentre = 1900.0;
constexpr double kToneTolerance = 110.0; // Hz a tone may miss its nominal value
constexpr double kMaxOffset = 250.0;     // Hz of tuning offset accepted
// Quality points per Hz of the header's rms spread (see the scale in the
// header file).
constexpr double kPointsPerHz = 1.25;
// A wrong parity bit is forgiven at or above this: a spread of 300 Hz, the
// jitter of a header at 2.5 dB SNR with clean tones.
constexpr int kCleanQuality = VisDetector::kScaleTop - static_cast<int>(kPointsPerHz * 300.0);
constexpr double kColourSlack = 150.0;   // Hz coloured noise may pull a lag product's frequency
constexpr double kMissCap = 400.0;       // Hz a segment's miss counts for at most in the quality
constexpr double kBitsSlack = 4.0;       // the data bits may be this much weaker than the leader
constexpr double kLeaderContrast = 2.0;  // the leader's tone over its neighbourhood, in energy
constexpr double kLeaderSearch = 64.0;   // Hz about the leader's coarse tone its exact one is sought
constexpr double kSyncContrast = 4.0;    // a start or stop bit's tone over the bins 300 Hz away, in energy
constexpr double kLeaderEnded = 0.25;    // the leader's bin in a start or stop bit over its leader level

// One sample of the bank: row = prev + z turned by each bin's tone, and
// every tone's turn advanced by its step (`lanes` bins; real parts, then
// imaginary ones).
template <int lanes>
SSTV_VECTOR_CLONES void advanceBins(const double* __restrict prev, double* __restrict row,
                                    double* __restrict turnRe, double* __restrict turnIm,
                                    const double* __restrict stepRe, const double* __restrict stepIm,
                                    double zr, double zi) {
    for (int k = 0; k < lanes; ++k) {
        const double tr = turnRe[k], ti = turnIm[k];
        const double sr = stepRe[k], si = stepIm[k];
        row[k] = prev[k] + zr * tr - zi * ti;
        row[lanes + k] = prev[lanes + k] + zr * ti + zi * tr;
        turnRe[k] = tr * sr - ti * si;
        turnIm[k] = tr * si + ti * sr;
    }
}

} // namespace

int decideBits(const double energy[8][2], bool* clear) {
    int bits = 0, unclear = -1, unclearCount = 0;
    for (int i = 0; i < 8; ++i) {
        const double e0 = energy[i][0], e1 = energy[i][1];
        if (e1 > e0)
            bits |= 1 << i;
        // A bit is clear when its tone carries clearly more than the other.
        if (!(std::max(e0, e1) > 2.0 * std::min(e0, e1)))
            unclear = i, ++unclearCount;
    }
    // A fade may hide a single bit: the parity bit restores it when exactly
    // one of its values gives a known mode with the parity that mode is
    // sent with.
    if (unclearCount == 1) {
        int fits = 0, fitting = bits;
        for (const int value : {0, 1}) {
            const int candidate = (bits & ~(1 << unclear)) | (value << unclear);
            const int code = candidate & 0x7F;
            if (modeIndexForVis(code) >= 0 && visParityOk(code, (candidate >> 7) & 1))
                ++fits, fitting = candidate;
        }
        if (fits == 1)
            bits = fitting, unclearCount = 0;
    }
    if (clear)
        *clear = unclearCount == 0;
    return bits;
}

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
    // The band signal spans less than 2 kHz (its filter's edges at most
    // 900 Hz either side of the centre): a sample every 1/2,700 s keeps it.
    binStride_ = std::max(1, static_cast<int>(rate / 2700.0));
    for (int k = 0; k < kBins; ++k) {
        const std::complex<double> step = std::polar(
            1.0, -2.0 * M_PI * (kBinLowHz + kBinStepHz * k - FmDemodulator::kCentreHz) * binStride_ / rate);
        binStepRe_[k] = step.real(), binStepIm_[k] = step.imag();
    }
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
    size_t rows = 1;
    while (rows < static_cast<size_t>(rate * 1.2 / binStride_))
        rows <<= 1;
    binMask_ = rows - 1;
    binSums_.assign(rows * 2 * kBinLanes, 0.0);
    blockRows_ = std::max(1, static_cast<int>(std::lround(rate / binStride_ / 100.0)));
    size_t blocks = 1;
    while (blocks < static_cast<size_t>(rate * 1.2 / binStride_ / blockRows_) + 2)
        blocks <<= 1;
    blockMask_ = blocks - 1;
    blockSums_.assign(blocks * kBins, 0.0);
    reset();
}

void VisDetector::reset() {
    std::fill(zRe_.begin(), zRe_.end(), 0.0f);
    std::fill(zIm_.begin(), zIm_.end(), 0.0f);
    for (auto* v : {&pRe_, &pIm_, &pMag_, &pMag2_})
        std::fill(v->begin(), v->end(), 0.0);
    std::fill(binSums_.begin(), binSums_.end(), 0.0);
    std::fill(blockSums_.begin(), blockSums_.end(), 0.0);
    std::fill(std::begin(binTurnRe_), std::end(binTurnRe_), 0.0);
    std::fill(std::begin(binTurnIm_), std::end(binTurnIm_), 0.0);
    std::fill(binTurnRe_, binTurnRe_ + kBins, 1.0);
    last_ = -1;
    nextStep_ = 0.0;
    pending_ = {};
    pendingAt_ = -1;
    holdUntil_ = -1;
    fineUntil_ = -1;
    refinedAt_ = -1000000;
    recentBest_ = kNoFigure;
    recentAt_ = -1;
}

VisDetector::Sums VisDetector::sums(int64_t a, int64_t b) const {
    const size_t x = static_cast<size_t>(b) & mask_, y = static_cast<size_t>(a) & mask_;
    return {pRe_[x] - pRe_[y], pIm_[x] - pIm_[y], pMag_[x] - pMag_[y], pMag2_[x] - pMag2_[y],
            static_cast<double>(b - a)};
}

void VisDetector::pushBins(int64_t j, const DemodSample& s) {
    if (j % binStride_ != 0)
        return;
    const int64_t n = j / binStride_;
    // Rows before the stream's first hold zeros (reset()), the prefix sums'
    // start.
    const double* prev = binRow((n - 1) * binStride_);
    double* row = &binSums_[(static_cast<size_t>(n) & binMask_) * 2 * kBinLanes];
    advanceBins<kBinLanes>(prev, row, binTurnRe_, binTurnIm_, binStepRe_, binStepIm_, s.re, s.im);
    if ((n & 4095) == 0) {
        for (int k = 0; k < kBins; ++k) {
            const double length = std::abs(std::complex<double>(binTurnRe_[k], binTurnIm_[k]));
            binTurnRe_[k] /= length, binTurnIm_[k] /= length;
        }
    }
    // A block ends: its energy near each bin joins the blocks' sums.
    if (n % blockRows_ == 0) {
        const int64_t m = n / blockRows_;
        const double* start = binRow((n - blockRows_) * binStride_);
        const double* before = &blockSums_[(static_cast<size_t>(m - 1) & blockMask_) * kBins];
        double* sum = &blockSums_[(static_cast<size_t>(m) & blockMask_) * kBins];
        for (int k = 0; k < kBins; ++k) {
            const double re = row[k] - start[k], im = row[kBinLanes + k] - start[kBinLanes + k];
            sum[k] = before[k] + (re * re + im * im);
        }
    }
}

// The bins' prefix sums through the kept sample at or before track sample j.
const double* VisDetector::binRow(int64_t j) const {
    return &binSums_[(static_cast<size_t>(j / binStride_) & binMask_) * 2 * kBinLanes];
}

// The energies near bins [from, to] of samples (a, b], summed over `pieces`
// windows that share the span (the narrower they are, the wider the band
// each one takes in), added to e[from..to].
void VisDetector::binEnergies(int64_t a, int64_t b, int pieces, int from, int to, double* e) const {
    const double* prev = binRow(a);
    for (int p = 1; p <= pieces; ++p) {
        const double* row = binRow(a + (b - a) * p / pieces);
        for (int k = from; k <= to; ++k) {
            const double re = row[k] - prev[k], im = row[kBinLanes + k] - prev[kBinLanes + k];
            e[k] += re * re + im * im;
        }
        prev = row;
    }
}

// The leader's tone by its energy in blocks of about 10 ms (whose bins' main lobes
// reach the next bin): the bin within the offsets' range that collects the
// most, placed between it and its stronger neighbour by their ratio (for a
// tone d bins from the stronger one, sqrt(weaker / stronger) = d / (1 - d)).
// Its contrast is its energy over that of the bins 200 to 300 Hz away: a
// tone against the noise in its own neighbourhood, whatever the receiver's
// response does to the noise further off.
VisDetector::CoarseLeader VisDetector::coarseLeader(int64_t a, int64_t b) const {
    const int lo = static_cast<int>(std::floor((kCentre - kMaxOffset - kBinLowHz) / kBinStepHz));
    const int hi = static_cast<int>(std::ceil((kCentre + kMaxOffset - kBinLowHz) / kBinStepHz));
    const int from = std::max(0, lo - 3), to = std::min(kBins - 1, hi + 3);
    // The blocks that lie wholly within (a, b].
    const int64_t first = (a / binStride_ + blockRows_ - 1) / blockRows_, last = b / binStride_ / blockRows_;
    const double* before = &blockSums_[(static_cast<size_t>(first) & blockMask_) * kBins];
    const double* through = &blockSums_[(static_cast<size_t>(last) & blockMask_) * kBins];
    double e[kBins] = {};
    for (int k = from; k <= to; ++k)
        e[k] = through[k] - before[k];
    int peak = lo;
    for (int k = lo + 1; k <= hi; ++k)
        if (e[k] > e[peak])
            peak = k;
    CoarseLeader leader;
    if (!(e[peak] > 0.0))
        return leader;
    const int side = e[peak + 1] > e[peak - 1] ? 1 : -1;
    const double r = std::sqrt(e[peak + side] / e[peak]);
    leader.offset = kBinLowHz + kBinStepHz * (peak + side * r / (1.0 + r)) - kCentre;
    double around = 0.0;
    int count = 0;
    for (int k = from; k <= to; ++k) {
        if (std::abs(k - peak) >= 2 && std::abs(k - peak) <= 3)
            around += e[k], ++count;
    }
    leader.contrast = around > 0.0 ? e[peak] * count / around : 1e12;
    return leader;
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
    pushBins(j, s);
    last_ = j;
    // The first position whose leader lies wholly in the stream: a header
    // whose second leader begins the stream (a start chosen inside the
    // header) ends 610 ms in, and a first look 640 ms in passes it by. On
    // the grid 2 ms apart that starts 640 ms in, so every later header is
    // looked at where it was.
    if (first) {
        const double step = 2.0 * rate_ / 1000.0;
        const double grid = static_cast<double>(j + ms(640));
        nextStep_ = grid - std::floor((grid - static_cast<double>(j - segFrom_[0] + lag_)) / step) * step;
    }
    if (recentAt_ >= 0 && j - recentAt_ > second_) {
        recentBest_ = kNoFigure;
        recentAt_ = -1;
    }
    if (static_cast<double>(j) < nextStep_)
        return false;
    // Every 2 ms while nothing looks like a header (every 8 ms while a
    // picture is received), every millisecond near one (its edge is found to
    // a fraction of a sample afterwards).
    const bool coarse = receiving_ && j >= fineUntil_;
    nextStep_ += (j < fineUntil_ ? 1.0 : coarse ? 8.0 : 2.0) * rate_ / 1000.0;
    if (j < holdUntil_)
        return false;
    if (coarse) {
        // The windows of the start and stop bits, trimmed 4 ms at each end,
        // still lie inside their bits at the step's nearest position: a
        // header shows there as near. The positions since the step before
        // are then looked at as closely as the positions after.
        const Candidate c = evaluate(j);
        if (!c.near) {
            noteCandidate(c, j);
            return false;
        }
        for (int64_t t = j - ms(7); t < j; t += ms(1))
            if (take(evaluate(t), t))
                return true;
        return take(c, j);
    }
    return take(evaluate(j), j);
}

void VisDetector::noteCandidate(const Candidate& c, int64_t t) {
    if (c.near)
        fineUntil_ = std::max(fineUntil_, t + ms(20));
    if (c.shaped && (recentBest_ == kNoFigure || c.quality > recentBest_ || t - recentAt_ > second_)) {
        recentBest_ = c.quality;
        recentAt_ = t;
    }
}

bool VisDetector::take(const Candidate& c, int64_t t) {
    noteCandidate(c, t);
    const bool usable = c.shaped && c.bitsOk && c.quality >= required_;

    if (usable && (pendingAt_ < 0 || c.quality > pending_.quality)) {
        pending_ = c;
        if (pendingAt_ < 0)
            pendingAt_ = t;
    }
    if (pendingAt_ >= 0 && t - pendingAt_ >= tenMs_) {
        const Candidate best = pending_;
        accept(best, last_);
        pendingAt_ = -1;
        pending_ = {};
        return true;
    }
    return false;
}

VisDetector::Candidate VisDetector::evaluate(int64_t t) const {
    Candidate c;
    const double startBit = static_cast<double>(t) - 300.0 * rate_ / 1000.0;
    Seg segs[11];
    for (int i = 0; i < 11; ++i)
        segs[i] = {t + segFrom_[i], t + segTo_[i]};
    Sums parts[11];
    for (int i = 0; i < 11; ++i)
        parts[i] = sums(segs[i].a, segs[i].b);
    const ToneShares shares = toneShares(segs, parts);
    if (!(shares.header > 0.0))
        return c;
    // The quality the header's signal-to-noise ratio allows at best: a
    // position that cannot reach the threshold costs nothing more.
    const double snr3k = shares.header < 1.0 ? shares.header / (1.0 - shares.header) * noiseBw_ / 3000.0 : 1e12;
    const double jitter = 400.0 / std::sqrt(snr3k);
    if (kScaleTop - kPointsPerHz * jitter < std::min(required_, kCleanQuality))
        return c;
    // What white noise alone adds to the product, per sample of power. A
    // receiver's tilted audio response colours its noise, so the
    // frequencies read with it serve only as coarse gates; the tones are
    // then read by their energy, where the noise's colour does not reach.
    const std::complex<double> bias = (1.0 - shares.header) * corrLag_;
    double g[11];
    auto measure = [&](int i) {
        const Sums& p = parts[i];
        g[i] = FmDemodulator::kCentreHz +
               dsp::fastAtan2(static_cast<float>(p.im - p.mag * bias.imag()),
                              static_cast<float>(p.re - p.mag * bias.real())) *
                   rate_ / (2.0 * M_PI * lag_) -
               kCentre;
    };
    const double startNominal = 1200.0 - kCentre;
    // The leader's tone by its energy: a receiver's tilted response makes
    // its noise far louder below the tones than at them, which pulls the
    // leader's lag product by hundreds of Hz, but not the tone's place
    // among its neighbours.
    const CoarseLeader leader = coarseLeader(segs[0].a, segs[0].b);
    if (!(leader.contrast > kLeaderContrast))
        return c;
    // A start or stop bit whose tone clearly outweighs the noise is read by
    // its lag product even in coloured noise (the noise's pull stays under
    // kColourSlack): it must lie near its tone below the leader.
    for (const int i : {1, 10}) {
        measure(i);
        if (std::sqrt(std::clamp(2.0 - kurtosis(parts[i]), 0.0, 1.0)) > 0.8 &&
            std::fabs(g[i] - startNominal - leader.offset) > kToneTolerance + kColourSlack)
            return c;
    }
    LeaderLevel level;
    if (!syncsFit(segs, leader.offset, 6, 1.0, level))
        return c;
    c.near = true;
    // The test in 7 ms windows needs the leader's tone only to the nearest
    // bin: the positions that fail it are spared reading it exactly.
    if (!syncsFit(segs, leader.offset, 3, 2.0, level))
        return c;
    for (int i = 2; i < 10; ++i)
        measure(i);
    // Positions a few ms apart share their leader: its tone is read once.
    if (t - refinedAt_ > tenMs_ || std::fabs(leader.offset - refinedCoarse_) > 20.0) {
        refined_ = leaderTone(segs[0].a, segs[0].b, leader.offset);
        refinedAt_ = t, refinedCoarse_ = leader.offset;
    }
    const double offset = refined_.offset;
    if (std::fabs(offset) > kMaxOffset || !syncsFit(segs, offset, 3, 2.0, level))
        return c;
    c.shaped = true;
    c.offset = offset;
    c.startBit = startBit;
    readHeader(c, segs, parts, g, snr3k, shares.leader);
    return c;
}

// Every segment's share of tone in its power: within a segment the tone's
// envelope is steady, and the ratio of the fourth moment of its power to the
// square of the second, 2 - (tone's share of the power)^2, does not depend on
// the level (a receiver's audio response, its AGC and fading give the tones
// levels of their own).
double VisDetector::kurtosis(const Sums& p) {
    const double m2 = p.mag / std::max(1.0, p.n);
    return m2 > 0.0 ? p.mag2 / std::max(1.0, p.n) / (m2 * m2) : 2.0;
}

// The mean of the segments' kurtoses gives the header's share of tone in its
// power. The long leader is taken in quarters, so a level step or a fade
// across it spoils one quarter at most.
VisDetector::ToneShares VisDetector::toneShares(const Seg* segs, const Sums* parts) const {
    double kurtosisSum = 0.0, samples = 0.0;
    const int64_t quarter = (segs[0].b - segs[0].a) / 4;
    for (int q = 0; q < 4; ++q) {
        const Sums p = sums(segs[0].a + q * quarter, q == 3 ? segs[0].b : segs[0].a + (q + 1) * quarter);
        kurtosisSum += p.n * kurtosis(p), samples += p.n;
    }
    ToneShares shares;
    // The leader alone, in the middle of the picture's tones, tells the
    // picture how strong the signal is.
    shares.leader = std::sqrt(std::clamp(2.0 - kurtosisSum / samples, 0.0, 1.0));
    for (int i = 1; i < 11; ++i)
        kurtosisSum += parts[i].n * kurtosis(parts[i]), samples += parts[i].n;
    shares.header = std::sqrt(std::clamp(2.0 - kurtosisSum / samples, 0.0, 1.0));
    return shares;
}

// The start and stop bits carry more of their tone than of the leader's.
// Their lag products say little when a tilted receiver's noise outweighs its
// weak low tones, so their tones are read by energy in the bins nearest:
// first in windows short enough (3.5 ms) that the leader's coarse tone
// cannot miss, then, with the leader's tone read exactly, in windows of
// 7 ms. Most positions inside a picture end here. A receiver whose audio
// falls steeply towards the low tones leaves the start and stop bits weaker
// than the noise it lets through at the leader's tone, though they stand far
// above the noise at their own: so a bit that fails against the leader's bin
// passes where the leader has ended (its bin holds a small share of what it
// held in the leader) and the bit's tone stands out of the bins 300 Hz
// either side, where the noise is about as weak as at the tone.
bool VisDetector::syncsFit(const Seg* segs, double offset, int pieces, double margin, LeaderLevel& level) const {
    const int bin =
        std::clamp(static_cast<int>(std::lround((kCentre + offset - kBinLowHz) / kBinStepHz)), 7, kBins - 1);
    const int low = std::max(0, bin - 10);
    for (const int i : {1, 10}) {
        double e[kBins] = {};
        binEnergies(segs[i].a, segs[i].b, pieces, low, bin, e);
        if (e[bin - 7] > margin * e[bin])
            continue;
        if (bin < 10 || !(e[bin - 7] > kSyncContrast * margin * std::sqrt(e[bin - 10] * e[bin - 4])))
            return false;
        if (level.bin != bin || level.pieces != pieces) {
            const int64_t piece = std::max<int64_t>(1, (segs[i].b - segs[i].a) / pieces);
            const int count = static_cast<int>((segs[0].b - segs[0].a) / piece);
            double l[kBins] = {};
            binEnergies(segs[0].a, segs[0].b, count, bin, bin, l);
            level.perPiece = l[bin] / count;
            level.bin = bin, level.pieces = pieces;
        }
        if (!(e[bin] / pieces < kLeaderEnded * level.perPiece))
            return false;
    }
    return true;
}

// The bits of a header whose leader, start and stop bits fit (c.offset the
// leader's tone), and its quality: the tones' spread about the header's
// pattern and the lower of the header's and its bits' own signal-to-noise
// ratios. g: the segments' frequencies by their lag products.
void VisDetector::readHeader(Candidate& c, const Seg* segs, const Sums* parts, const double* g, double snr3k,
                             double leaderShare) const {
    const double offset = c.offset;
    const double startNominal = 1200.0 - kCentre;
    // The tones' spread about the header's pattern, each miss held to
    // kMissCap, so a segment that the noise hides (a tilted receiver's weak
    // low tones) costs a known amount and no more.
    double sq = 0.0, w = 0.0;
    auto spread = [&](int i, double nominal) {
        const double d = std::min(std::fabs(g[i] - nominal - offset), kMissCap);
        sq += parts[i].n * d * d;
        w += parts[i].n;
    };
    spread(1, startNominal);
    spread(10, startNominal);
    const double one = 1100.0 - kCentre, zero = 1300.0 - kCentre;
    double bitEnergy[8][2];
    for (int i = 0; i < 8; ++i) {
        const Seg& b = segs[2 + i];
        bitEnergy[i][0] = toneEnergy(b.a, b.b, 1300.0 + offset);
        bitEnergy[i][1] = toneEnergy(b.a, b.b, 1100.0 + offset);
    }
    const int bits = decideBits(bitEnergy, &c.bitsOk);
    for (int i = 0; i < 8; ++i)
        spread(2 + i, ((bits >> i) & 1) ? one : zero);
    // The start and stop bits must carry their own tone, not a data tone a
    // bit away: in deep noise a header seen one or two bits off would
    // otherwise fit the frequency tolerances.
    for (const int i : {1, 10}) {
        const Seg& b = segs[i];
        const double sync = toneEnergy(b.a, b.b, 1200.0 + offset);
        if (!(sync >
              1.5 * std::max(toneEnergy(b.a, b.b, 1100.0 + offset), toneEnergy(b.a, b.b, 1300.0 + offset))))
            c.bitsOk = false;
    }
    c.code = bits & 0x7F;
    c.parityBit = (bits >> 7) & 1;
    c.snr = leaderShare < 1.0 ? leaderShare / (1.0 - leaderShare) * noiseBw_ / 3000.0 : 1e12;
    const double snrForQuality = std::min(snr3k, bitsSnr(segs, bits, bitEnergy, offset));
    const double rms = std::sqrt(400.0 * 400.0 / snrForQuality + sq / std::max(1.0, w));
    // Bits that hold no more than their noise leave no ratio at all (an
    // infinite spread): such a header has the lowest quality, not a
    // rounding of infinity.
    const double scatter = kPointsPerHz * rms;
    c.quality = scatter < kScaleTop ? kScaleTop - static_cast<int>(std::lround(scatter)) : 0;
}

// The signal-to-noise ratio (in 3 kHz, linear) the data bits allow the
// header: their own, each bit's tone against the energy beside it in the
// same window (two bins either side, where the window puts nulls of the
// tone itself), the noise where the bits are, whatever its colour. (Against
// the other data tone, a receiver's tilt would make noise alone look like
// bits, its louder tone for a tone.) The header counts no cleaner than its
// bits; infinite when the windows hold no noise to measure.
double VisDetector::bitsSnr(const Seg* segs, int bits, const double bitEnergy[8][2], double offset) const {
    const int64_t n = segs[2].b - segs[2].a;
    const double beside = 2.0 * rate_ / static_cast<double>(n);
    double bitNoise = 0.0, bitTone = 0.0;
    for (int i = 0; i < 8; ++i) {
        const Seg& b = segs[2 + i];
        const double hz = (((bits >> i) & 1) ? 1100.0 : 1300.0) + offset;
        bitTone += std::max(bitEnergy[i][0], bitEnergy[i][1]);
        bitNoise += 0.5 * (toneEnergy(b.a, b.b, hz - beside) + toneEnergy(b.a, b.b, hz + beside));
    }
    if (!(bitNoise > 0.0))
        return std::numeric_limits<double>::infinity();
    // A window of n samples holds the noise of rate / n Hz.
    const double bitsSnr3k =
        std::max(0.0, bitTone - bitNoise) / bitNoise * rate_ / (static_cast<double>(n) * 3000.0);
    // The bits are read in windows of 22 ms, where they stay clear well
    // below the ratio the threshold asks of a header: a fade or a tilt that
    // leaves them weaker than the leader costs the header nothing down to
    // kBitsSlack, as far as the leader's own tone shows the signal stronger
    // than its bits. (Its tone's share, not its power moments, which noise
    // alone often shapes like a weak tone.)
    const double share = std::min(refined_.share, 0.999);
    const double leaderSnr3k = share / (1.0 - share) * noiseBw_ / 3000.0;
    return std::max(bitsSnr3k, std::min(leaderSnr3k, kBitsSlack * bitsSnr3k));
}

// The leader's tone, read by its energy: the frequency within kLeaderSearch
// of `coarse` (the leader's tone from the bins) where the leader's four
// quarters, each summed
// turned by that tone, collect the most energy. The quarters are short
// enough that a drifting phase or a fade costs little. The share of each
// quarter's power that its tone holds tells how strong the leader is
// whatever its level: about the reciprocal of the samples summed for noise
// alone, where the power moments of a segment often look like a weak tone.
VisDetector::LeaderTone VisDetector::leaderTone(int64_t a, int64_t b, double coarse) const {
    // The band signal spans less than 2 kHz: the bins' samples serve.
    const int64_t stride = binStride_;
    const int64_t quarter = (b - a) / 4;
    auto stepOf = [&](double offset) {
        const double w = 2.0 * M_PI * (kCentre + offset - FmDemodulator::kCentreHz) / rate_;
        return std::polar(1.0, -w * static_cast<double>(stride));
    };
    // The energy at each of `count` offsets summed over the quarters, all
    // in one pass over each quarter's samples.
    auto energies = [&](const double* offsets, int count, double* e) {
        double stepRe[kMaxTones], stepIm[kMaxTones];
        for (int t = 0; t < count; ++t) {
            const std::complex<double> step = stepOf(offsets[t]);
            stepRe[t] = step.real(), stepIm[t] = step.imag();
            e[t] = 0.0;
        }
        for (int q = 0; q < 4; ++q) {
            double re[kMaxTones], im[kMaxTones];
            turnedSums(a + q * quarter + 1, a + (q + 1) * quarter, stride, stepRe, stepIm, count, re, im);
            for (int t = 0; t < count; ++t)
                e[t] += re[t] * re[t] + im[t] * im[t];
        }
    };
    // A coarse search in steps of 16 Hz (a quarter's main lobe is about
    // 28 Hz wide), a fine one in steps of 4 Hz about its best, and a
    // parabola through the fine best and its neighbours.
    double offsets[kMaxTones] = {}, e[kMaxTones] = {};
    int count = 0;
    for (double f = coarse - kLeaderSearch; f <= coarse + kLeaderSearch && count < kMaxTones; f += 16.0)
        offsets[count++] = f;
    energies(offsets, count, e);
    double best = coarse, bestEnergy = -1.0;
    for (int t = 0; t < count; ++t)
        if (e[t] > bestEnergy)
            bestEnergy = e[t], best = offsets[t];
    constexpr double kStep = 4.0;
    const double centre = best;
    count = 0;
    for (double f = centre - 3 * kStep; f <= centre + 3 * kStep; f += kStep)
        if (f != centre)
            offsets[count++] = f;
    energies(offsets, count, e);
    for (int t = 0; t < count; ++t)
        if (e[t] > bestEnergy)
            bestEnergy = e[t], best = offsets[t];
    offsets[0] = best - kStep, offsets[1] = best + kStep;
    energies(offsets, 2, e);
    const double l = e[0], r = e[1];
    const double den = l - 2.0 * bestEnergy + r;
    LeaderTone tone;
    tone.offset = den < 0.0 ? best + std::clamp(0.5 * (l - r) / den, -0.5, 0.5) * kStep : best;
    // The mean share of each quarter's power in the tone.
    const std::complex<double> step = stepOf(tone.offset);
    double shares = 0.0;
    for (int q = 0; q < 4; ++q) {
        double power = 0.0, n = 0.0;
        const std::complex<double> sum = turnedSum(a + q * quarter + 1, a + (q + 1) * quarter, stride, step, &power, &n);
        const double energy = sum.real() * sum.real() + sum.imag() * sum.imag();
        if (power > 0.0)
            shares += energy / (n * power);
    }
    tone.share = shares / 4.0;
    return tone;
}

// The sum of samples (a, b] turned by `hz`, from the first sample's phase.
std::complex<double> VisDetector::toneSum(int64_t a, int64_t b, double hz) const {
    const double w = 2.0 * M_PI * (hz - FmDemodulator::kCentreHz) / rate_;
    return turnedSum(a + 1, b, 1, std::polar(1.0, -w));
}

std::complex<double> VisDetector::turnedSum(int64_t from, int64_t to, int64_t stride,
                                            std::complex<double> step, double* power, double* count) const {
    // The complex products written out: the library's check for infinities
    // on every product would cost as much again.
    const double sr = step.real(), si = step.imag();
    double tr = 1.0, ti = 0.0, re = 0.0, im = 0.0, p = 0.0, n = 0.0;
    for (int64_t j = from; j <= to; j += stride) {
        const size_t k = static_cast<size_t>(j) & mask_;
        const double zr = zRe_[k], zi = zIm_[k];
        re += zr * tr - zi * ti;
        im += zr * ti + zi * tr;
        const double t = tr * sr - ti * si;
        ti = tr * si + ti * sr;
        tr = t;
        if (power)
            p += zr * zr + zi * zi, n += 1.0;
    }
    if (power)
        *power = p, *count = n;
    return {re, im};
}

void VisDetector::turnedSums(int64_t from, int64_t to, int64_t stride, const double* stepRe, const double* stepIm,
                             int count, double* re, double* im) const {
    // Each tone's sum as turnedSum makes it, every tone from one load of
    // each sample.
    double tr[kMaxTones], ti[kMaxTones];
    for (int t = 0; t < count; ++t)
        tr[t] = 1.0, ti[t] = 0.0, re[t] = 0.0, im[t] = 0.0;
    for (int64_t j = from; j <= to; j += stride) {
        const size_t k = static_cast<size_t>(j) & mask_;
        const double zr = zRe_[k], zi = zIm_[k];
        for (int t = 0; t < count; ++t) {
            re[t] += zr * tr[t] - zi * ti[t];
            im[t] += zr * ti[t] + zi * tr[t];
            const double turned = tr[t] * stepRe[t] - ti[t] * stepIm[t];
            ti[t] = tr[t] * stepIm[t] + ti[t] * stepRe[t];
            tr[t] = turned;
        }
    }
}

// Energy of samples (a, b] at `hz`: the squared length of their sum turned
// by that tone.
double VisDetector::toneEnergy(int64_t a, int64_t b, double hz) const {
    return std::norm(toneSum(a, b, hz));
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
    // Each part's energy in its tone over its power: the share of its tone,
    // in samples, whatever the part's level (a receiver's tilt, a fade or a
    // level step would otherwise let the loudest part alone place the edge).
    auto score = [&](int64_t edge) {
        double e = 0.0;
        for (const Part& p : parts) {
            const size_t a = static_cast<size_t>(edge + p.a - from),
                         b = static_cast<size_t>(edge + p.b - from);
            const double power = sums(edge + p.a, edge + p.b).mag;
            if (power > 0.0)
                e += std::norm(prefix[p.tone][b + 1] - prefix[p.tone][a + 1]) / power;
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
    // The header lies within 15 ms before the first position that fitted
    // and the last one the samples already cover.
    const double first = static_cast<double>(pendingAt_ - ms(300));
    const int64_t lo = static_cast<int64_t>(std::floor(first)) - ms(15);
    const int64_t hi = std::min(static_cast<int64_t>(std::ceil(first)) + ms(25), last_ - ms(291));
    int bits = c.code | (c.parityBit ? 0x80 : 0);
    double edge = locateStart(lo, hi, c.offset, bits);
    // The best-scoring position of a weak header may lie a few ms off, where
    // a bit's window holds part of its neighbour: the bits are read again at
    // the edge found, and the edge again if they changed.
    const int reread = readBits(edge, c.offset);
    if (reread != bits) {
        bits = reread;
        edge = locateStart(lo, hi, c.offset, bits);
    }
    header_.code = bits & 0x7F;
    header_.parityBit = (bits >> 7) & 1;
    header_.parityOk = visParityOk(header_.code, header_.parityBit);
    header_.quality = c.quality;
    header_.freqOffsetHz = c.offset;
    header_.snr = c.snr;
    header_.imageStart = edge + 300.0 * rate_ / 1000.0;
    header_.detectedAt = t;
    holdUntil_ = t + ms(400);
}

// The 8 bits after the start bit whose leading edge is at `edge`, each by
// the energy of its two tones over the bit less 3 ms at each end.
int VisDetector::readBits(double edge, double offset) const {
    double energy[8][2];
    for (int i = 0; i < 8; ++i) {
        const auto a = static_cast<int64_t>(std::llround(edge + (33.0 + 30.0 * i) * rate_ / 1000.0));
        const auto b = static_cast<int64_t>(std::llround(edge + (57.0 + 30.0 * i) * rate_ / 1000.0));
        energy[i][0] = toneEnergy(a, b, 1300.0 + offset);
        energy[i][1] = toneEnergy(a, b, 1100.0 + offset);
    }
    return decideBits(energy, nullptr);
}

bool visHeaderAcceptable(const VisHeader& h) {
    if (h.parityOk)
        return true;
    return modeIndexForVis(h.code) >= 0 && h.quality >= kCleanQuality;
}

} // namespace sstv
