#include "modem/HeaderNoise.h"

#include "dsp/BlackmanHarrisWindow.h"
#include "dsp/ComplexFft.h"
#include "dsp/QuadraticSmooth.h"
#include "modem/FmDemodulator.h"
#include "modem/FrequencyTrack.h"
#include "modem/ModeTable.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace sstv {
namespace {

// Blocks of some 23 ms (256 samples at 11,025 Hz: bins 43 Hz apart, fine
// enough for a response that falls 22 dB in 225 Hz), half overlapping.
constexpr double kNoiseBlockMs = 23.2;
// Bins this close to a tone sent in the block hold the tone: the window's
// main lobe (four bins) and room for the transitions between bits.
constexpr double kToneClearHz = 250.0;
// The noise away from every tone may differ by this much between the
// leaders and the bits (its own scatter there is some 0.5 dB).
constexpr double kSteadyNoiseDb = 3.0;
// Stretches keep this far from the header's transitions.
constexpr double kTransitionMarginMs = 6.0;
// A bin needs this many blocks for a steady figure (about a dozen
// independent ones: some 1.3 dB each before the bins are averaged).
constexpr int kLeastBlocksHeard = 16;
// Heard one block a bit, the bits give nine (the stop bit's block can end
// after the header was found).
constexpr int kLeastBitBlocks = 9;
// Where the noise beside the bits is weak, their steps' splatter fills it
// though the noise clear of every tone shows none: through a tilt of 25 dB
// at 45 dB, blocks across the bits heard 6 dB more beside the leader's
// frequency than blocks clear of the steps, read the noise there flat where
// it rises by 8 dB, and Robot 36, Scottie S1 and PD120 came out 10 to 15 dB
// under the same receiver at 30 dB. The two agree within 1.2 dB in noise
// alone at 30 dB and below; the fewer blocks clear of the steps scatter
// more, so they are taken only where the splatter shows.
constexpr double kMostSplatterDb = 1.5;
// The bits heard one block a bit: each block in the middle of its bit
// (start, seven data bits, parity, stop). A block that takes in the step
// from one bit to the next holds the step's splatter, which a strong
// signal raises far over the receiver's noise beside the bit tones: at
// 40 dB the bits' clear bins came out 12 dB over the leaders', and the
// response of a receiver that peaks at the leader went unmeasured (its
// strongest pictures came out shifted and smeared). A block of 23 ms in
// the middle of a bit of 30 ms keeps 3.4 ms from either step, where the
// window has all but closed, for the band filter's smear of the step.
constexpr double kBitMs = 30.0;
constexpr int kBits = 10;
// Bins where the listening band keeps at least half the power are measured;
// its skirts beyond would raise their noise by too much.
constexpr double kLeastGain2Heard = 0.5;
// Each bin is the median of itself and the bins either side: a carrier, a
// line in one bin, is no part of the receiver's response.
constexpr int kLineMedianHalf = 1;
// Then a quadratic in dB over the bins three either side (130 Hz): the
// bins scatter about the response, and the band that undoes the response
// makes that scatter into echoes of a strong signal's steps. A quadratic
// follows the response's slopes and the curve of its peak; a shape
// averaged in power instead, smoother than the response, leaves the tones
// beside a peak weaker than their flat signal-to-noise ratio (over two
// bins either side, it cost the chart 1 to 2 dB of PSNR). Sharpened
// against the window's own smoothing, the shape cost 0.3 dB at 20 dB.
constexpr int kShapeSmoothHalf = 3;

// A stretch of the header (ms from the start bit's leading edge) and the
// tones sent in it (before the tuning offset).
struct Stretch {
    double fromMs, toMs;
    std::array<double, 3> tones;
    int count;
};

// What is left of a bin once the rounding is taken off, at least: a bin of
// rounding alone holds some 1.5 dB of scatter about it.
constexpr double kLeastOverRounding = 0.1;

// The blocks the header is heard in: their length, a power of two near
// kNoiseBlockMs, and where their bins lie.
struct Blocks {
    size_t n = 0;
    double step = 0.0; // Hz between bins
    // Bin i (in order of frequency) is FFT bin (i + n/2) mod n.
    double binHz(size_t i) const { return FmDemodulator::kCentreHz + (static_cast<double>(i) - n / 2.0) * step; }
    size_t fftBin(size_t i) const { return (i + n / 2) % n; }
};

Blocks blocksFor(double rate) {
    Blocks b;
    b.n = static_cast<size_t>(1) << static_cast<int>(std::lround(std::log2(kNoiseBlockMs * (rate / 1000.0))));
    b.step = rate / static_cast<double>(b.n);
    return b;
}

// The power summed over the blocks heard, per bin and in the bins clear of
// every tone (the leaders' and the bits' apart), and the leader's.
struct Sums {
    std::vector<double> sum, leaderSum;
    std::vector<int> blocks;
    double clearLeader = 0.0, clearBits = 0.0;
    int clearLeaderCount = 0, clearBitsCount = 0, leaderBlocks = 0;
};

// Hears the header's two leaders (with the break between them) and its
// bits in blocks of `blocks`. `bitByBit`: the bits' blocks one in the
// middle of each bit, or half overlapping across the bits' stretch as the
// leaders' always are.
Sums listen(const FrequencyTrack& track, const VisHeader& header, const FmDemodulator& demod, const Blocks& blocks,
            bool bitByBit) {
    const size_t n = blocks.n;
    const double perMs = track.rate() / 1000.0;
    const double edge = header.imageStart - 300.0 * perMs;
    const double off = header.freqOffsetHz;
    const Stretch stretches[] = {{-610.0, -310.0, {kLeaderHz}, 1},
                                 {-300.0, 0.0, {kLeaderHz}, 1},
                                 {0.0, 300.0, {kVisOneHz, kSyncHz, kVisZeroHz}, 3}};
    auto clearOfAll = [&](double hz) {
        for (const double tone : {kVisOneHz, kVisZeroHz, kLeaderHz})
            if (std::fabs(hz - tone - off) < kToneClearHz)
                return false;
        return hz > kVisOneHz + off;
    };
    const std::vector<double> window = dsp::blackmanHarrisWindow(n);
    dsp::ComplexFft fft(n);
    Sums r;
    r.sum.assign(n, 0.0);
    r.leaderSum.assign(n, 0.0);
    r.blocks.assign(n, 0);
    for (const Stretch& s : stretches) {
        std::vector<int64_t> starts;
        if (s.count == 1 || !bitByBit) {
            const auto hop = static_cast<int64_t>(n / 2);
            const int64_t from = static_cast<int64_t>(std::ceil(edge + (s.fromMs + kTransitionMarginMs) * perMs));
            const int64_t to = static_cast<int64_t>(std::floor(edge + (s.toMs - kTransitionMarginMs) * perMs));
            for (int64_t a = from; a + static_cast<int64_t>(n) <= to; a += hop)
                starts.push_back(a);
        } else {
            for (int bit = 0; bit < kBits; ++bit)
                starts.push_back(static_cast<int64_t>(
                    std::lround(edge + (s.fromMs + (bit + 0.5) * kBitMs) * perMs - static_cast<double>(n) / 2.0)));
        }
        for (const int64_t a : starts) {
            if (a <= track.begin() || a + static_cast<int64_t>(n) > track.end())
                continue;
            for (size_t i = 0; i < n; ++i)
                fft.data()[i] = std::complex<double>(track.z(a + 1 + static_cast<int64_t>(i))) * window[i];
            fft.transform();
            const bool leader = s.count == 1;
            r.leaderBlocks += leader ? 1 : 0;
            for (size_t i = 0; i < n; ++i) {
                const double hz = blocks.binHz(i);
                const double p = std::norm(fft.data()[blocks.fftBin(i)]);
                bool clear = true;
                for (int t = 0; t < s.count; ++t)
                    clear = clear && std::fabs(hz - s.tones[static_cast<size_t>(t)] - off) >= kToneClearHz;
                if (clear)
                    r.sum[i] += p, r.blocks[i] += 1;
                if (clearOfAll(hz) && demod.gainAt(hz) > 0.7) {
                    (leader ? r.clearLeader : r.clearBits) += p;
                    ++(leader ? r.clearLeaderCount : r.clearBitsCount);
                } else if (leader) {
                    r.leaderSum[i] += p;
                }
            }
        }
    }
    return r;
}

// How far the noise clear of every tone moved between the leaders and the
// bits (dB; NaN where one was not heard).
double movedDb(const Sums& r) {
    if (r.clearLeaderCount == 0 || r.clearBitsCount == 0)
        return std::nan("");
    return 10.0 * std::log10((r.clearLeader / r.clearLeaderCount) / (r.clearBits / r.clearBitsCount));
}

// How much more the bits' blocks across their steps hear than blocks in the
// middle of each bit, beside the leader's frequency, where only the bits'
// stretch is heard (dB; NaN where neither was heard).
double splatterDb(const Sums& across, const Sums& byBit, const Blocks& blocks, const FmDemodulator& demod,
                  double off) {
    double a = 0.0, b = 0.0;
    for (size_t i = 0; i < blocks.n; ++i) {
        const double hz = blocks.binHz(i);
        bool beside = std::fabs(hz - kLeaderHz - off) < kToneClearHz && demod.gainAt(hz) > 0.7;
        for (const double tone : {kVisOneHz, kSyncHz, kVisZeroHz})
            beside = beside && std::fabs(hz - tone - off) >= kToneClearHz;
        if (beside && across.blocks[i] > 0 && byBit.blocks[i] > 0)
            a += across.sum[i] / across.blocks[i], b += byBit.sum[i] / byBit.blocks[i];
    }
    return a > 0.0 && b > 0.0 ? 10.0 * std::log10(a / b) : std::nan("");
}

double windowPowerOf(size_t n) {
    double power = 0.0;
    for (const double w : dsp::blackmanHarrisWindow(n))
        power += w * w;
    return power;
}

// The noise's density per Hz in the bins the listening band keeps, its
// gain and the rounding taken off: where the bins start (Hz) and their
// densities; none when a bin of the band was heard in fewer than
// `leastBlocks` blocks (the bins kept must be one stretch: the band's).
struct BinDensities {
    std::vector<double> hz, density;
    bool whole = false;
};

BinDensities densitiesOf(const Sums& heard, int leastBlocks, const Blocks& blocks, const FmDemodulator& demod,
                         double rate) {
    const double windowPower = windowPowerOf(blocks.n);
    const double rounding = roundingDensity(demod);
    BinDensities d;
    // Each bin's mean power as a density per Hz: a block of white noise of
    // density d (power d x rate) gives d x rate x sum(w^2) in a bin.
    for (size_t i = 0; i < blocks.n; ++i) {
        const double f = blocks.binHz(i);
        const double g = demod.gainAt(f);
        if (f <= 0.0 || !(g * g >= kLeastGain2Heard))
            continue;
        if (heard.blocks[i] < leastBlocks)
            return {};
        d.hz.push_back(f);
        // Rounding is as dense at every frequency whatever the receiver: a
        // strong signal's noise, at the response's weakest some 10 dB over
        // it, would come out flatter than the response by its share.
        d.density.push_back(std::max(heard.sum[i] / heard.blocks[i] / (windowPower * rate) / (g * g) - rounding,
                                     kLeastOverRounding * rounding));
    }
    d.whole = true;
    return d;
}

// Each bin the median of itself and its neighbours (kLineMedianHalf).
std::vector<double> lineMedians(const std::vector<double>& density) {
    std::vector<double> median(density.size());
    for (size_t i = 0; i < density.size(); ++i) {
        const size_t a = i >= kLineMedianHalf ? i - kLineMedianHalf : 0,
                     b = std::min(density.size(), i + kLineMedianHalf + 1);
        std::vector<double> near(density.begin() + static_cast<std::ptrdiff_t>(a),
                                 density.begin() + static_cast<std::ptrdiff_t>(b));
        std::nth_element(near.begin(), near.begin() + static_cast<std::ptrdiff_t>(near.size() / 2), near.end());
        median[i] = near[near.size() / 2];
    }
    return median;
}

// The medians smoothed by a quadratic in dB (kShapeSmoothHalf); in
// logarithms, since every bin stands over a tenth of the rounding.
std::vector<double> smoothedInDb(const std::vector<double>& median) {
    std::vector<double> logs(median.size());
    for (size_t i = 0; i < median.size(); ++i)
        logs[i] = std::log(median[i]);
    logs = dsp::quadraticSmooth(logs, kShapeSmoothHalf);
    std::vector<double> smooth(median.size());
    for (size_t i = 0; i < median.size(); ++i)
        smooth[i] = std::exp(logs[i]);
    return smooth;
}

// The leader's ratio in 3 kHz of noise as dense as at its frequency, from
// the noise as heard (`asHeard`, the bins' medians unsmoothed): a peak at
// the leader sharper than a quadratic over 260 Hz comes out of the
// smoothing low there, and the ratio too high (through the tests' peak at
// 20 dB, 21 dB where 19 is right). 0 when it cannot be told.
double leaderSnrOf(const Sums& heard, const NoiseShape& asHeard, const Blocks& blocks, const FmDemodulator& demod,
                   double off) {
    const double windowPower = windowPowerOf(blocks.n);
    // The leader's power (a tone of power S gives n S sum(w^2) over its
    // bins), less the noise's in the same bins.
    double tone = 0.0;
    for (size_t i = 0; i < blocks.n; ++i) {
        const double f = blocks.binHz(i);
        if (std::fabs(f - kLeaderHz - off) >= kToneClearHz)
            continue;
        const double g = demod.gainAt(f);
        tone += heard.leaderSum[i] / heard.leaderBlocks / (static_cast<double>(blocks.n) * windowPower) -
                asHeard.at(f) * g * g * blocks.step;
    }
    const double g = demod.gainAt(kLeaderHz + off);
    const double noise = asHeard.at(kLeaderHz + off);
    return tone > 0.0 && g > 0.0 && noise > 0.0 ? tone / (g * g) / (noise * 3000.0) : 0.0;
}

} // namespace

double roundingDensity(const FmDemodulator& demod) {
    return 1e4 / 12.0 / (32768.0 * 32768.0) / demod.inputRate();
}

HeaderNoise measureHeaderNoise(const FrequencyTrack& track, const VisHeader& header, const FmDemodulator& demod) {
    const Blocks blocks = blocksFor(track.rate());
    // A receiver's noise is the same whatever is sent. Noise that follows
    // the tones (a lossy codec's, which moves with the signal and leaves
    // empty bands empty) or a level that moved between the leaders and the
    // bits (a receiver's AGC) tells nothing of the response. A strong
    // signal's steps between bits splatter over its noise: where the bits'
    // blocks across the steps hear more than the leaders', or more than
    // blocks clear of the steps beside the leader's frequency, the bits are
    // heard one block a bit, clear of the steps.
    Sums heard = listen(track, header, demod, blocks, false);
    int leastBlocks = kLeastBlocksHeard;
    Sums byBit = listen(track, header, demod, blocks, true);
    if (!(std::fabs(movedDb(heard)) <= kSteadyNoiseDb) ||
        splatterDb(heard, byBit, blocks, demod, header.freqOffsetHz) > kMostSplatterDb) {
        heard = std::move(byBit);
        leastBlocks = kLeastBitBlocks;
        if (!(std::fabs(movedDb(heard)) <= kSteadyNoiseDb))
            return {};
    }
    const BinDensities bins = densitiesOf(heard, leastBlocks, blocks, demod, track.rate());
    if (!bins.whole)
        return {};
    const std::vector<double> median = lineMedians(bins.density);
    HeaderNoise result;
    result.density =
        bins.hz.empty() ? NoiseShape{} : NoiseShape::fromBins(bins.hz.front(), blocks.step, smoothedInDb(median), 0);
    if (result.density.empty() || heard.leaderBlocks == 0)
        return result;
    const NoiseShape asHeard = NoiseShape::fromBins(bins.hz.front(), blocks.step, median, 0);
    result.leaderSnr = leaderSnrOf(heard, asHeard, blocks, demod, header.freqOffsetHz);
    return result;
}

} // namespace sstv
