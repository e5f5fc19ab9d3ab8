#include "modem/CarrierCanceller.h"

#include "dsp/HannWindow.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

// The rate the measurements run at: the widest band z carries (the
// listening band, 1,500 Hz wide) with room for the box-car's skirts.
constexpr double kDecimatedRate = 2756.25;
// The search's spectrum: of the last 4,096 decimated samples (about 1.5 s,
// bins of 0.67 Hz), or as many as there are (a power of two) from 2,048
// (0.74 s) on, so that a carrier heard before a header is taken off the
// header too; taken every 1,024 samples (0.37 s). Never shorter: a header's
// leader, 0.61 s of one tone, would fill every part of a shorter window and
// pass for a steady carrier.
constexpr size_t kSearchLength = 4096, kShortestSearch = 2048, kSearchEvery = 1024;
// Where a carrier is looked for: the listening band, less the band filter's
// edges.
constexpr double kSearchLowHz = 1050.0, kSearchHighHz = 2450.0;
// A candidate's neighbourhood, and how far it must stand out of it: the
// floor of noise alone reaches about 11 times its median somewhere in the
// band, and in a comb the next line is about as strong. The neighbourhood
// reaches past the widest comb: the lines of the fastest modes repeat every
// 67 ms, 15 Hz apart.
constexpr double kNeighbourInnerHz = 2.0, kNeighbourOuterHz = 30.0;
constexpr double kOverFloor = 30.0, kOverNeighbours = 4.0;
// A candidate within this of the carrier followed is that carrier.
constexpr double kSameCarrierHz = 1.0;
// Blocks of 10 ms, kept for 3 s; the frequency is corrected every 0.25 s.
constexpr double kBlockSeconds = 0.01, kWindowSeconds = 3.0;
constexpr int kRetuneBlocks = 25;
// The estimate is taken anew every 50 ms: the carrier's phase moves by
// less than a thousandth of a turn between.
constexpr int kUpdateBlocks = 5;
// How long a carrier being taken off is held through a lapse that begins
// while the search is on (1 s); one that begins in a picture, through it.
constexpr int kHoldBlocks = 100;
// The parts of the window that must each hold the carrier, and how far
// each part's mean may lie from the whole's.
constexpr size_t kParts = 6;
constexpr double kSteadiness = 0.5;
// A block whose power is this many times the carrier's and whose own tone
// lies this near the carrier's holds the picture's tone there: a 10 ms
// block's resolution is 100 Hz.
constexpr double kPictureOverCarrier = 4.0, kToneGuardHz = 100.0;
// Blocks with a stronger tone elsewhere enough to tell a carrier from the
// signal's own tone (a tenth of a second of them).
constexpr int kLeastElsewhere = 10;
// The biweight's threshold, in the blocks' typical departure: blocks
// further off (the picture's tone on the carrier's) count for nothing.
constexpr double kBiweight = 4.685;
// The median of a complex Gaussian's magnitude over its RMS.
constexpr double kMedianOverRms = 0.8326;

// a b and a conj(b), written out: the library's complex product checks for
// infinities on every call, and these run for every sample.
inline std::complex<double> times(std::complex<double> a, std::complex<double> b) {
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}
inline std::complex<double> timesConj(std::complex<double> a, std::complex<double> b) {
    return {a.real() * b.real() + a.imag() * b.imag(), a.imag() * b.real() - a.real() * b.imag()};
}
// |a|^2 and |a| without the library's care for overflow (std::norm takes
// the root of a sum of squares and squares it again).
inline double power(std::complex<double> a) {
    return a.real() * a.real() + a.imag() * a.imag();
}
inline double magnitude(std::complex<double> a) {
    return std::sqrt(power(a));
}

} // namespace

CarrierCanceller::CarrierCanceller()
    : longSpectrum_(kSearchLength), shortSpectrum_(kShortestSearch),
      longWindow_(dsp::hannWindow(kSearchLength)), shortWindow_(dsp::hannWindow(kShortestSearch)) {}

void CarrierCanceller::configure(double rate) {
    rate_ = rate;
    decimation_ = std::max(1, static_cast<int>(std::lround(rate / kDecimatedRate)));
    const double decimated = rate / decimation_;
    blockLength_ = std::max(1, static_cast<int>(std::lround(kBlockSeconds * decimated)));
    blocksKept_ = static_cast<int>(std::lround(kWindowSeconds * decimated / blockLength_));
    history_.assign(kSearchLength, {});
    blocks_.reserve(static_cast<size_t>(blocksKept_));
    scratch_.reserve(static_cast<size_t>(blocksKept_));
    reset();
}

void CarrierCanceller::reset() {
    n_ = 0;
    std::fill(history_.begin(), history_.end(), std::complex<double>{});
    historyPos_ = historyCount_ = 0;
    sinceSearch_ = 0;
    groupSum_ = {};
    groupCount_ = 0;
    following_ = subtracting_ = false;
    omega_ = 0.0;
    osc_ = oscStep_ = {1.0, 0.0};
    oscCount_ = 0;
    clearEstimate();
}

void CarrierCanceller::clearEstimate() {
    blocks_.clear();
    blocksHead_ = 0;
    blockSum_ = blockProducts_ = {};
    blockPower_ = 0.0;
    blockCount_ = 0;
    sinceRetune_ = withoutSignificance_ = blocksSinceUpdate_ = 0;
    mean_ = amp_ = {};
}

double CarrierCanceller::frequencyHz() const {
    return following_ ? FmDemodulator::kCentreHz + omega_ * rate_ / (2.0 * M_PI) : std::nan("");
}

void CarrierCanceller::process(DemodSample& s) {
    const std::complex<double> z(s.re, s.im);
    if (groupCount_ == 0)
        groupReference_ = osc_;
    groupSum_ += z;
    if (++groupCount_ == decimation_) {
        const std::complex<double> zd = groupSum_ / static_cast<double>(decimation_);
        groupSum_ = {};
        groupCount_ = 0;
        onDecimated(zd, groupReference_, n_ - decimation_ + 1);
    }
    if (subtracting_) {
        const std::complex<double> c = times(amp_, osc_);
        s.re = static_cast<float>(z.real() - c.real());
        s.im = static_cast<float>(z.imag() - c.imag());
    }
    // The tone's phase matters only against a carrier followed.
    if (following_) {
        osc_ = times(osc_, oscStep_);
        if (++oscCount_ == 1024) {
            oscCount_ = 0;
            osc_ /= std::abs(osc_);
        }
    }
    ++n_;
}

void CarrierCanceller::rescale(double ratio) {
    if (!std::isfinite(ratio))
        return;
    for (auto& v : history_)
        v *= ratio;
    for (Block& b : blocks_)
        b.value *= ratio, b.power *= ratio * ratio;
    groupSum_ *= ratio;
    blockSum_ *= ratio;
    blockProducts_ *= ratio * ratio;
    blockPower_ *= ratio * ratio;
    mean_ *= ratio;
    amp_ *= ratio;
}

std::complex<double> CarrierCanceller::referenceAt(double t) const {
    return osc_ * std::polar(1.0, omega_ * (t - static_cast<double>(n_)));
}

std::complex<double> CarrierCanceller::boxcarGain() const {
    // A group's mean against the oscillator at its first sample.
    std::complex<double> sum;
    for (int q = 0; q < decimation_; ++q)
        sum += std::polar(1.0, omega_ * q);
    return sum / static_cast<double>(decimation_);
}

void CarrierCanceller::onDecimated(std::complex<double> zd, std::complex<double> reference,
                                   int64_t groupStart) {
    const std::complex<double> lastZd = history_[(historyPos_ + history_.size() - 1) % history_.size()];
    history_[historyPos_] = zd;
    historyPos_ = (historyPos_ + 1) % history_.size();
    historyCount_ = std::min(historyCount_ + 1, history_.size());
    if (following_) {
        if (blockCount_ == 0)
            blockStart_ = static_cast<double>(groupStart);
        blockSum_ += timesConj(zd, reference);
        blockProducts_ += timesConj(zd, lastZd);
        blockPower_ += power(zd);
        if (++blockCount_ == blockLength_) {
            const double end = static_cast<double>(groupStart + decimation_ - 1);
            pushBlock(makeBlock(blockSum_, blockProducts_, blockPower_, blockStart_, end));
            blockSum_ = blockProducts_ = {};
            blockPower_ = 0.0;
            blockCount_ = 0;
            if (++blocksSinceUpdate_ == kUpdateBlocks) {
                blocksSinceUpdate_ = 0;
                update(kUpdateBlocks);
            }
        }
    }
    ++sinceSearch_;
    if (searching_ && !subtracting_ && historyCount_ >= kShortestSearch &&
        sinceSearch_ >= static_cast<int>(kSearchEvery)) {
        sinceSearch_ = 0;
        search();
    }
}

void CarrierCanceller::search() {
    // The whole history once it is full, its newer half before.
    const bool whole = historyCount_ >= kSearchLength;
    dsp::ComplexFft& spectrum = whole ? longSpectrum_ : shortSpectrum_;
    const std::vector<double>& hann = whole ? longWindow_ : shortWindow_;
    const size_t n = spectrum.size();
    std::complex<double>* x = spectrum.data();
    const size_t oldest = (historyPos_ + history_.size() - n) % history_.size();
    for (size_t i = 0; i < n; ++i) {
        x[i] = hann[i] * history_[(oldest + i) % history_.size()];
    }
    spectrum.transform();
    const double binHz = rate_ / decimation_ / static_cast<double>(n);
    const auto bin = [&](long k) { return power(x[static_cast<size_t>((k % long(n) + long(n)) % long(n))]); };
    const long low = static_cast<long>(std::ceil((kSearchLowHz - FmDemodulator::kCentreHz) / binHz));
    const long high = static_cast<long>(std::floor((kSearchHighHz - FmDemodulator::kCentreHz) / binHz));
    long best = low;
    for (long k = low; k <= high; ++k)
        if (bin(k) > bin(best))
            best = k;
    // Clear of the window's main lobe (two bins either side) however short
    // the spectrum.
    const long inner = std::max(3L, static_cast<long>(std::ceil(kNeighbourInnerHz / binHz)));
    const long outer = std::max(inner + 8, static_cast<long>(std::floor(kNeighbourOuterHz / binHz)));
    scratch_.clear();
    double largest = 0.0;
    for (long j = inner; j <= outer; ++j)
        for (const long k : {best - j, best + j}) {
            scratch_.push_back(bin(k));
            largest = std::max(largest, bin(k));
        }
    const auto middle = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
    std::nth_element(scratch_.begin(), middle, scratch_.end());
    const double peak = bin(best);
    if (!(peak > kOverFloor * *middle && peak > kOverNeighbours * largest))
        return;
    // Between the bins: the top of a parabola through the log powers.
    const double lm = std::log(bin(best - 1) + 1e-30), l0 = std::log(peak),
                 lp = std::log(bin(best + 1) + 1e-30);
    const double curve = lm - 2.0 * l0 + lp;
    const double between = curve < 0.0 ? std::clamp(0.5 * (lm - lp) / curve, -0.5, 0.5) : 0.0;
    const double hz = (static_cast<double>(best) + between) * binHz;
    if (following_ && std::fabs(FmDemodulator::kCentreHz + hz - frequencyHz()) < kSameCarrierHz)
        return;
    follow(hz);
}

void CarrierCanceller::follow(double relativeHz) {
    omega_ = 2.0 * M_PI * relativeHz / rate_;
    oscStep_ = std::polar(1.0, omega_);
    following_ = true;
    subtracting_ = false;
    clearEstimate();
    // The history, cut into blocks that end with the newest sample, starts
    // the estimate: a carrier there from before is taken off at once.
    const size_t n = history_.size();
    const size_t used = historyCount_ / static_cast<size_t>(blockLength_) * static_cast<size_t>(blockLength_);
    const double newest = static_cast<double>(n_ - decimation_ + 1); // the newest group's start
    for (size_t i = 0; i < used; i += static_cast<size_t>(blockLength_)) {
        std::complex<double> sum, products;
        double energy = 0.0, first = 0.0, last = 0.0;
        for (int k = 0; k < blockLength_; ++k) {
            const size_t back = used - 1 - i - static_cast<size_t>(k); // 0: the newest
            const double start = newest - static_cast<double>(back) * decimation_;
            if (k == 0)
                first = start;
            last = start + decimation_ - 1;
            const std::complex<double> zd = history_[(historyPos_ + n - 1 - back) % n];
            sum += zd * std::conj(referenceAt(start));
            if (back + 1 < historyCount_)
                products += zd * std::conj(history_[(historyPos_ + n - 2 - back) % n]);
            energy += power(zd);
        }
        pushBlock(makeBlock(sum, products, energy, first, last));
    }
    update(0);
    if (!subtracting_)
        following_ = false;
}

CarrierCanceller::Block CarrierCanceller::makeBlock(std::complex<double> sum, std::complex<double> products,
                                                    double power, double first, double last) const {
    const double count = static_cast<double>(blockLength_);
    Block b;
    b.value = sum / count;
    b.time = 0.5 * (first + last);
    b.power = power / count;
    b.toneHz = std::arg(products) * rate_ / decimation_ / (2.0 * M_PI);
    return b;
}

void CarrierCanceller::pushBlock(const Block& b) {
    if (static_cast<int>(blocks_.size()) < blocksKept_) {
        blocks_.push_back(b);
        return;
    }
    blocks_[blocksHead_] = b;
    blocksHead_ = (blocksHead_ + 1) % blocks_.size();
}

void CarrierCanceller::update(int blocks) {
    const size_t m = blocks_.size();
    const bool wasSubtracting = subtracting_;
    subtracting_ = false;
    if (m < 8)
        return;
    const auto at = [&](size_t i) -> const Block& { return blocks_[(blocksHead_ + i) % m]; };
    // The biweight mean, from the last one, or else from the blocks'
    // median (real and imaginary parts apart). The biweight's limit comes
    // from the blocks' spread about that start, so the start must be robust
    // too: a header's leader at the very start of a stream fills five sixths
    // of the first window, and about the plain mean the leader's blocks
    // spread by a sixth of its amplitude, a limit that weighed the blocks
    // without it (the header's bits) in as held, and the leader passed for
    // a steady carrier and was taken off its own header.
    std::complex<double> c = mean_;
    if (!(power(c) > 0.0)) {
        scratch_.clear();
        for (const Block& b : blocks_)
            scratch_.push_back(b.value.real());
        const auto half = scratch_.begin() + static_cast<std::ptrdiff_t>(m / 2);
        std::nth_element(scratch_.begin(), half, scratch_.end());
        const double re = *half;
        scratch_.clear();
        for (const Block& b : blocks_)
            scratch_.push_back(b.value.imag());
        std::nth_element(scratch_.begin(), half, scratch_.end());
        c = {re, *half};
    }
    // A block whose own tone, far stronger than the carrier, lies within its
    // resolution of the carrier's is the picture's (a flat area of that tone)
    // and says nothing of the carrier.
    const double carrierHz = omega_ * rate_ / (2.0 * M_PI);
    const double carrierPower = power(c);
    const auto usable = [&](const Block& b) {
        return !(b.power > kPictureOverCarrier * carrierPower &&
                 std::fabs(b.toneHz - carrierHz) < kToneGuardHz);
    };
    scratch_.clear();
    for (const Block& b : blocks_)
        if (usable(b))
            scratch_.push_back(magnitude(b.value - c));
    if (scratch_.size() < 8)
        return;
    const auto middle = scratch_.begin() + static_cast<std::ptrdiff_t>(scratch_.size() / 2);
    std::nth_element(scratch_.begin(), middle, scratch_.end());
    const double limit = kBiweight * std::max(*middle / kMedianOverRms, 1e-12);
    const auto weight = [&](const Block& b, std::complex<double> centre) {
        if (!usable(b))
            return 0.0;
        const double u = magnitude(b.value - centre) / limit;
        return u < 1.0 ? (1.0 - u * u) * (1.0 - u * u) : 0.0;
    };
    for (int iteration = 0; iteration < 3; ++iteration) {
        std::complex<double> sum;
        double total = 0.0;
        for (const Block& b : blocks_) {
            const double w = weight(b, c);
            sum += w * b.value, total += w;
        }
        if (!(total > 0.0))
            return;
        c = sum / total;
    }
    // Its standard error, and the two halves' means for the frequency.
    double total = 0.0, spread = 0.0, time = 0.0;
    std::complex<double> older, newer;
    double olderTime = 0.0, newerTime = 0.0, olderWeight = 0.0, newerWeight = 0.0;
    for (size_t i = 0; i < m; ++i) {
        const Block& b = at(i);
        const double w = weight(b, c);
        total += w;
        spread += w * w * power(b.value - c);
        time += w * b.time;
        if (i < m / 2)
            older += w * b.value, olderTime += w * b.time, olderWeight += w;
        else
            newer += w * b.value, newerTime += w * b.time, newerWeight += w;
    }
    mean_ = c;
    // Steady: every sixth of the window holds about the same amplitude, in
    // most of its blocks. A tone heard for a part of it only (a header's
    // leader) can stand out of the scatter of the whole, never out of every
    // part.
    bool steady = true;
    for (size_t part = 0; part < kParts; ++part) {
        std::complex<double> sum;
        double weights = 0.0;
        int blocks = 0, held = 0;
        for (size_t i = part * m / kParts; i < (part + 1) * m / kParts; ++i) {
            const double w = weight(at(i), c);
            sum += w * at(i).value, weights += w;
            blocks += usable(at(i)), held += w > 0.0;
        }
        if (2 * held < blocks || (weights > 0.0 && magnitude(sum / weights - c) > kSteadiness * magnitude(c)))
            steady = false;
    }
    // Added to the signal: a carrier is there in the blocks where a stronger
    // tone lies far from it (the sync, other picture tones) as in all the
    // others. A tone of the signal's own (a picture white in every line, a
    // header's leader) is gone from them: FM sends one tone at a time.
    int elsewhere = 0, heldElsewhere = 0;
    for (const Block& b : blocks_)
        if (b.power > carrierPower && std::fabs(b.toneHz - carrierHz) >= kToneGuardHz)
            ++elsewhere, heldElsewhere += weight(b, c) > 0.0;
    if (elsewhere >= kLeastElsewhere && 2 * heldElsewhere < elsewhere)
        steady = false;
    const bool significant = steady && olderWeight > 0.0 && newerWeight > 0.0 &&
                             power(c) > kSignificance * kSignificance * spread / (total * total);
    if (!significant) {
        // A carrier being taken off stays taken off, as last measured,
        // through a moment where the picture's tone lay on it.
        // (Through the whole picture only a carrier that held when the
        // picture began: one already in a lapse then is let go as usual.)
        if (withoutSignificance_ == 0)
            lapseWhileSearching_ = searching_;
        withoutSignificance_ += blocks;
        subtracting_ = wasSubtracting && (!lapseWhileSearching_ || withoutSignificance_ < kHoldBlocks);
        if (withoutSignificance_ >= blocksKept_ && (searching_ || !subtracting_))
            following_ = false;
        return;
    }
    withoutSignificance_ = 0;
    olderTime /= olderWeight, newerTime /= newerWeight, time /= total;
    // The frequency error at the blocks' mean time carries their mean's
    // phase forward to the present.
    const double delta = std::arg(newer * std::conj(older)) / (newerTime - olderTime);
    const double now = static_cast<double>(n_), ago = now - time;
    amp_ = c / boxcarGain() * std::polar(1.0, delta * ago);
    subtracting_ = true;
    sinceRetune_ += blocks;
    if (sinceRetune_ >= kRetuneBlocks) {
        // The tone moves to the frequency measured; the blocks are turned as
        // if they had been taken against it.
        sinceRetune_ = 0;
        omega_ += delta;
        oscStep_ = std::polar(1.0, omega_);
        for (Block& b : blocks_)
            b.value *= std::polar(1.0, -delta * (b.time - now));
        mean_ *= std::polar(1.0, delta * ago);
    }
}

} // namespace sstv
