// Finds VIS headers in the demodulated frequency.
//
// Every millisecond the detector lays the header's template (300 ms leader at
// 1,900 Hz, start bit, 8 bits at 1,100 / 1,300 Hz, stop bit, all at 1,200 Hz
// for start and stop) over the last 610 ms of frequency, measures the mean
// and spread of each segment, and scores the fit. A fitting header is taken
// at the best-scoring position within 10 ms; its start-bit edge is then
// located to a fraction of a sample, which fixes the picture's start.
//
// Quality scale (the engine's threshold scale, 0..3000, higher is cleaner):
//   quality = 3000 - min(3000, 2 x rms) where rms is the root-mean-square
//   deviation in Hz of the header's frequency from its nominal tones (after
//   removing the common tuning offset), over the inner part of every
//   segment. A clean header scores about 3000; a header whose frequency
//   wanders by 500 Hz rms scores 2000. A header is taken when its quality is
//   at or above the required threshold.
#pragma once

#include <cmath>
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
    int64_t detectedAt = 0; // track sample at which the header was taken
};

class VisDetector {
public:
    static constexpr int kScaleTop = 3000;
    static constexpr int kNoFigure = 9999;

    void configure(double rate);
    void reset();

    // Takes sample j (consecutive from the first call) of frequency `hz`.
    // Returns true when a header has just been taken: see header().
    bool push(int64_t j, float hz);

    const VisHeader& header() const { return header_; }
    // Best quality of a header-shaped candidate in the last second, or
    // kNoFigure when none was seen.
    int recentBestQuality() const { return recentBest_; }

    // Taken headers need at least this quality.
    void setRequiredQuality(int q) { required_ = q; }
    int requiredQuality() const { return required_; }

private:
    struct Candidate {
        bool shaped = false; // leader, start and stop tones fit
        bool bitsOk = false; // every bit is clearly 1,100 or 1,300 Hz
        int code = 0;
        bool parityBit = false;
        int quality = 0;
        double offset = 0.0;
        double startBit = 0.0;
    };
    Candidate evaluate(int64_t t) const;
    double sumG(int64_t a, int64_t b) const;
    double sumG2(int64_t a, int64_t b) const;
    double edgeNear(double x, double offset) const;
    void accept(const Candidate& c, int64_t t);
    int64_t ms(double m) const { return static_cast<int64_t>(std::llround(m * rate_ / 1000.0)); }

    double rate_ = 11025.0;
    int required_ = 1500;
    size_t mask_ = 0;
    std::vector<float> raw_;      // g = f - 1900 Hz
    std::vector<double> p1_, p2_; // prefix sums of g and g^2 through sample j
    int64_t last_ = -1;
    double nextStep_ = 0.0;
    Candidate pending_;
    int64_t pendingAt_ = -1;
    int64_t holdUntil_ = -1;
    int recentBest_ = kNoFigure;
    int64_t recentAt_ = -1;
    VisHeader header_;
};

// Whether a taken header may start a picture: right parity, or a wrong
// parity bit on a clean header whose data bits name a known mode.
bool visHeaderAcceptable(const VisHeader& h);

// Whether the 7 data bits and the parity bit form a header of mode `code`:
// even parity, except for the modes sent with odd parity.
bool visParityOk(int code, bool parityBit);

} // namespace sstv
