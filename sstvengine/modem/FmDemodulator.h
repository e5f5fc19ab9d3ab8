// Audio at any rate from 8,000 to 96,000 Hz to the instantaneous frequency of
// the SSTV signal, one value per sample of an internal rate of 8 to 22 kHz.
//
// Stage 1 low-passes the real input and decimates it by a whole factor D to
// the internal rate (skipped for inputs already below 22 kHz). Stage 2 mixes
// the 1,900 Hz centre of the SSTV band down to 0 Hz and low-passes the complex
// result, which keeps the band 1,100 to 2,300 Hz with its modulation
// sidebands and removes the negative-frequency image. A discriminator then
// measures the phase step between successive complex samples.
//
// Output sample j is the mean frequency over the interval (j-1, j] of the
// internal clock; the filters' delays are folded into trackTimeOf(), so
// timing measured on the output refers to the input stream exactly.
#pragma once

#include "dsp/DelayLine.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace sstv {

class FmDemodulator {
public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 96000;

    // Designs the filters for `inputRate` (clamped to the supported range)
    // and clears all state.
    void configure(int inputRate);
    // Clears the filters' memory; the stream starts again at input sample 0.
    void reset();

    int inputRate() const { return rate_; }
    int decimation() const { return d_; }
    double outputRate() const { return static_cast<double>(rate_) / d_; }

    // Position on the output's time axis of input sample `t` (counted from
    // the stream start), and the inverse.
    double trackTimeOf(double inputSample) const { return (inputSample - (d_ - 1) + g1_) / d_ + g2_; }
    double inputSampleOf(double trackTime) const { return (trackTime - g2_) * d_ + (d_ - 1) - g1_; }

    // Appends the frequency in Hz of every output sample the block completes.
    void process(const int16_t* in, size_t n, std::vector<float>& out);

private:
    void stage2(float x, std::vector<float>& out);

    int rate_ = 0;
    int d_ = 1;
    double g1_ = 0.0; // stage-1 delay, input samples
    double g2_ = 0.0; // stage-2 delay, internal samples
    std::vector<float> h1_, h2_;
    dsp::DelayLine line1_, lineRe_, lineIm_;
    int phase1_ = 0;
    std::complex<double> osc_{1.0, 0.0}, oscStep_{1.0, 0.0};
    int oscCount_ = 0;
    float prevRe_ = 0.0f, prevIm_ = 0.0f;
    float hzPerRadian_ = 0.0f;
    double centreHz_ = 2550.0;
};

} // namespace sstv
