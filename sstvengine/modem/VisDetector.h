// Finds VIS headers in the demodulated frequency.
//
// Every 2 ms (every millisecond near a candidate) the detector lays the
// header's template (300 ms leader at 1,900 Hz, start bit, 8 bits at 1,100 /
// 1,300 Hz, stop bit, all at 1,200 Hz for start and stop) over the last
// 610 ms of the band signal. A fitting header is taken at the best-scoring
// position within 10 ms; its start-bit edge is then located to a fraction of
// a sample, and its bits are read again there, which fixes the picture's
// start.
//
// Nothing depends on the tones' levels: a receiver's audio response may
// make the low tones 25 dB weaker than the leader, its AGC may step and the
// signal may fade deep inside the header. Every segment's share of tone in
// its power comes from the ratio of the fourth to the squared second moment
// of the power (a steady tone's envelope is constant), a ratio free of the
// segment's level. The leader's tone is found in a bank of tones 100 Hz
// apart, whose sums over any window cost two look-ups: the strongest bin
// within the offsets' range, which must stand out from the bins 200 to
// 300 Hz away (a tone against the noise in its own neighbourhood); then
// exactly by the energy of its quarters. Lag products (the angle of the
// summed z[j] conj(z[j-lag])), which a tilted receiver's coloured noise
// pulls by hundreds of Hz, serve only as gates on clean start and stop
// bits. The start, stop and data bits are decided by normalised tone
// ratios: the energy at their own tone against the energy at the others in
// the same window.
//
// Quality scale (the engine's threshold scale, 0..3000, higher is cleaner):
//   quality = 3000 - min(3000, 1.25 x rms), rms = sqrt(noise^2 + tones^2) in Hz:
//   noise = 400 / sqrt(SNR), the frequency jitter the header's signal-to-
//   noise ratio (in a 3 kHz band, linear) gives, the lower of the header's
//   ratio (from the tone shares) and its data bits' own (each bit's tone
//   against the energy beside it in its window, where a tilted receiver's
//   noise is as weak as its tones; a fade or tilt that weakens the bits more than the
//   leader's tone share shows is forgiven up to 6 dB, since 22 ms windows
//   still read such bits clearly); tones = the root-mean-square miss of the start,
//   stop and data bits' frequencies from their nominal tones after the
//   tuning offset, each miss counted up to 400 Hz.
//   A clean header scores near 3000; at 20 dB SNR about 2950, at 10 dB 2840,
//   at 0 dB 2500, at -3 dB 2290, at -6 dB 2000, at -8 dB 1740, at -10 dB
//   1420. The default threshold, 1500, takes headers down to about -9 dB:
//   what the header's pattern still shows there (a 30 ms bit at -6 dB in
//   3 kHz holds about 13 dB in its own band, the 300 ms leader about
//   23 dB) is what tells a header from noise, not the threshold. Noise
//   alone forms no header (its tones fail the energy tests and its ratio
//   the threshold). A header is taken when its quality is at or above the
//   required threshold, so a higher threshold demands a cleaner header.
#pragma once

#include "dsp/LargeBufferAllocator.h"
#include "modem/FmDemodulator.h"

#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sstv {

struct VisHeader {
    int code = 0;          // the 7 data bits
    bool parityOk = false; // the parity bit as the mode expects it
    bool parityBit = false;
    int quality = 0;         // 0..3000
    double imageStart = 0.0; // track time of the stop bit's end
    double freqOffsetHz = 0.0;
    double snr = 0.0;       // the leader's signal-to-noise ratio in a 3 kHz band, linear
    int64_t detectedAt = 0; // track sample at which the header was taken
};

class VisDetector {
public:
    static constexpr int kScaleTop = 3000;
    static constexpr int kNoFigure = 9999;

    // rate: of the demodulated samples; the demodulator gives its band
    // filter's noise figures.
    void configure(double rate, const FmDemodulator& demod);
    void reset();

    // Takes demodulated sample j (consecutive from the first call).
    // Returns true when a header has just been taken: see header().
    bool push(int64_t j, const DemodSample& s);

    const VisHeader& header() const { return header_; }
    // Best quality of a header-shaped candidate in the last second, or
    // kNoFigure when none was seen.
    int recentBestQuality() const { return recentBest_; }

    // Taken headers need at least this quality.
    void setRequiredQuality(int q) { required_ = q; }
    int requiredQuality() const { return required_; }

    // While a picture is received a header is rare (a new transmission
    // that cuts in), and the search looks at a quarter of the positions
    // until one of them looks like a header; a header is found as before.
    void setReceiving(bool on) { receiving_ = on; }

private:
    struct Candidate {
        bool near = false;   // leader, start and stop pass the quick tests
        bool shaped = false; // leader, start and stop tones fit
        bool bitsOk = false; // every bit is clearly 1,100 or 1,300 Hz
        int code = 0;
        bool parityBit = false;
        int quality = 0;
        double offset = 0.0;
        double startBit = 0.0;
        double snr = 0.0;
    };
    Candidate evaluate(int64_t t) const;
    struct Sums {
        double re = 0, im = 0, mag = 0, mag2 = 0, n = 0;
    };
    Sums sums(int64_t a, int64_t b) const;
    // A segment of the header, samples (a, b]: the leader [0], the start
    // bit [1], the data and parity bits [2..9], the stop bit [10].
    struct Seg {
        int64_t a, b;
    };
    // The share of tone in the power of the leader alone and of the whole
    // header, whatever the segments' levels.
    struct ToneShares {
        double leader = 0.0, header = 0.0;
    };
    static double kurtosis(const Sums& p);
    ToneShares toneShares(const Seg* segs, const Sums* parts) const;
    // The leader's energy per window of the start and stop bits' test, as
    // last worked out (for that bin and that many windows a bit).
    struct LeaderLevel {
        double perPiece = -1.0;
        int bin = -1, pieces = -1;
    };
    // Whether the start and stop bits carry their tone (below the leader's
    // at `offset`) in `pieces` windows each, by `margin`.
    bool syncsFit(const Seg* segs, double offset, int pieces, double margin, LeaderLevel& level) const;
    // The bits and the quality of a header whose shape fits.
    void readHeader(Candidate& c, const Seg* segs, const Sums* parts, const double* g, double snr3k,
                    double leaderShare) const;
    double bitsSnr(const Seg* segs, int bits, const double bitEnergy[8][2], double offset) const;
    struct LeaderTone {
        double offset = 0.0; // Hz from 1,900
        double share = 0.0;  // of the leader's power in its tone, over its quarters
    };
    LeaderTone leaderTone(int64_t a, int64_t b, double coarse) const;
    int readBits(double edge, double offset) const;
    double locateStart(int64_t lo, int64_t hi, double offset, int bits) const;
    void accept(const Candidate& c, int64_t t);
    // The candidate at position t: notes it (the finer steps near a header,
    // the recent best), and takes the best of a header's positions once
    // 10 ms have passed since the first usable one.
    void noteCandidate(const Candidate& c, int64_t t);
    bool take(const Candidate& c, int64_t t);
    int64_t ms(double m) const { return static_cast<int64_t>(std::llround(m * rate_ / 1000.0)); }

    double rate_ = 11025.0;
    int required_ = 1500;
    bool receiving_ = false;
    size_t mask_ = 0;
    std::complex<double> toneSum(int64_t a, int64_t b, double hz) const;
    // The samples from..to (every stride-th) turned by `step` a sample
    // taken, from the first one's phase; with `power`, also their power
    // summed and their count.
    std::complex<double> turnedSum(int64_t from, int64_t to, int64_t stride, std::complex<double> step,
                                   double* power = nullptr, double* count = nullptr) const;
    // turnedSum of `count` tones (at most kMaxTones) at once: their steps
    // in, their sums' parts out.
    static constexpr int kMaxTones = 9;
    void turnedSums(int64_t from, int64_t to, int64_t stride, const double* stepRe, const double* stepIm, int count,
                    double* re, double* im) const;
    double toneEnergy(int64_t a, int64_t b, double hz) const;
    // A bank of tones 100 Hz apart from kBinLowHz: the band signal, taken
    // every binStride_ samples (it spans less than 2 kHz), turned by each
    // tone and summed, so the energy of any window near a bin's tone costs
    // two look-ups however long the window is.
    static constexpr int kBins = 17;
    static constexpr double kBinLowHz = 800.0, kBinStepHz = 100.0;
    void pushBins(int64_t j, const DemodSample& s);
    // A row of the bins' prefix sums: kBinLanes real parts, then as many
    // imaginary parts (the lanes past kBins stay zero), so the bank is
    // turned and summed a register of bins at a time.
    static constexpr int kBinLanes = 20;
    const double* binRow(int64_t j) const;
    void binEnergies(int64_t a, int64_t b, int pieces, int from, int to, double* e) const;
    struct CoarseLeader {
        double offset = 0.0;   // Hz from 1,900, to within a fraction of a bin
        double contrast = 0.0; // the leader's bin over the bins 200 to 300 Hz away
    };
    CoarseLeader coarseLeader(int64_t a, int64_t b) const;

    std::complex<double> corrLag_;
    double noiseBw_ = 3000.0;
    int lag_ = 5; // of the segments' products
    int64_t segFrom_[11] = {}, segTo_[11] = {};
    int64_t second_ = 11025, tenMs_ = 110;
    std::vector<float> zRe_, zIm_;
    int binStride_ = 4;
    size_t binMask_ = 0;
    // [decimated sample][re, im][bin lane], prefix sums: over a megabyte.
    std::vector<double, dsp::LargeBufferAllocator<double>> binSums_;
    double binTurnRe_[kBinLanes] = {}, binTurnIm_[kBinLanes] = {};
    double binStepRe_[kBinLanes] = {}, binStepIm_[kBinLanes] = {};
    // The energy near each bin of blocks of blockRows_ kept samples (about
    // 10 ms, the bins' spacing), in prefix sums by block.
    int blockRows_ = 28;
    size_t blockMask_ = 0;
    std::vector<double> blockSums_; // [block][bin]
    // Prefix sums through sample j of the lag product, the power and its
    // square.
    std::vector<double> pRe_, pIm_, pMag_, pMag2_;
    int64_t last_ = -1;
    double nextStep_ = 0.0;
    Candidate pending_;
    int64_t pendingAt_ = -1;
    int64_t holdUntil_ = -1;
    int64_t fineUntil_ = -1;
    // The leader's tone as last read (evaluate() keeps it for the next
    // positions of the same header).
    mutable int64_t refinedAt_ = -1000000;
    mutable double refinedCoarse_ = 0.0;
    mutable LeaderTone refined_;
    int recentBest_ = kNoFigure;
    int64_t recentAt_ = -1;
    VisHeader header_;
};

// Whether a taken header may start a picture: right parity, or a wrong
// parity bit on a clean header whose data bits name a known mode.
bool visHeaderAcceptable(const VisHeader& h);

// The 8 bits (data bits, then parity) from the energies of their tones
// ([i][0] at 1,300 Hz, [i][1] at 1,100 Hz); `clear` (when given) tells
// whether every bit's tone carries more than twice the other's, or the one
// bit that does not is the only value the parity and the mode table allow.
int decideBits(const double energy[8][2], bool* clear);

// Whether the 7 data bits and the parity bit form a header of mode `code`:
// even parity, except for the modes sent with odd parity.
bool visParityOk(int code, bool parityBit);

} // namespace sstv
