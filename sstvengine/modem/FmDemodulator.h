// Audio at any rate from 8,000 to 96,000 Hz to the complex band signal of
// the SSTV signal, one sample per sample of an internal rate of 8 to 22 kHz.
//
// Stage 1 low-passes the real input and decimates it by a whole factor D to
// the internal rate (skipped for inputs already below 22 kHz). Stage 2 is the
// input band filter, a complex band-pass that keeps only positive
// frequencies between two edges: 1,000 to 2,500 Hz while listening
// (everything the VIS header, the sync and the picture use), and while a
// picture arrives whatever its pixel rate and the signal's strength call for
// (setBand). Its length and delay never change, so a switch leaves no
// transient. Noise outside the band never reaches the discriminator; the
// mirror images of the tones (at negative frequencies) are stopped. The
// result is turned down so that kCentreHz lies at 0 Hz.
//
// The output is that complex band signal z; the frequency is measured from it
// by FrequencyTrack and the detectors: the angle of the sum of
// z[j] conj(z[j-L]) over an interval is L x 2 pi times the interval's mean
// frequency offset from kCentreHz over the rate, with every sample weighted
// by its power, so the moments where noise cancels the signal (the clicks of
// an FM discriminator below threshold) count for almost nothing.
//
// Output sample j stands for the interval (j-1, j] of the internal clock; the
// filters' delays are folded into trackTimeOf(), so timing measured on the
// output refers to the input stream exactly.
#pragma once

#include "dsp/DelayLine.h"
#include "modem/NoiseShape.h"

#include <complex>
#include <cstdint>
#include <utility>
#include <vector>

namespace sstv {

// One sample of the complex band signal z.
struct DemodSample {
    float re, im;
};

class FmDemodulator {
public:
    static constexpr int kMinRate = 8000;
    static constexpr int kMaxRate = 96000;
    static constexpr double kCentreHz = 1750.0;
    // The band while listening.
    static constexpr double kListeningLowHz = 1000.0;
    static constexpr double kListeningHighHz = 2500.0;
    static constexpr int kMaxLag = 24;

    // Designs the filters for `inputRate` (clamped to the supported range)
    // and clears all state.
    void configure(int inputRate);
    // Clears the filters' memory; the stream starts again at input sample 0.
    void reset();

    // The band kept, in Hz: from lowHz to highHz (the -6 dB points lie 150 Hz
    // further out), held within what the internal rate and the mirror
    // images allow. Takes effect from the next output sample.
    //
    // tiltDb undoes a receiver's audio response that rises by tiltDb from
    // 1,100 to 2,300 Hz (held to kMaxTiltDb either way): the band's gain
    // falls by as much, linear in dB between kEqualiseLowHz and
    // kEqualiseHighHz and flat beyond, 0 dB at pivotHz. A response that
    // falls towards the high tones is undone down to kEqualiseLowestHz: there
    // the gain below the tones only cuts the receiver's loud noise, which
    // held flat from 900 Hz down came in 6 to 12 dB over the rest and pulled
    // Robot 36's colours 12 to 15 levels down at 20 and 25 dB. One that rises
    // is not lifted further below 900 Hz, where it would lift noise the
    // signal has no sidebands in (PD120 at 45 dB lost 4 dB). Such a response
    // tilts the receiver's noise as it tilts the signal, so the noise comes
    // out flat again: noiseBandwidth() and noiseCorrelation() stay those of
    // the flat band, as the tones' own levels do at pivotHz. Where the
    // response is no straight line the noise does not come out flat, and
    // its correlation, which pulls every frequency measured towards the
    // noise's centre, follows the noise's measured shape (setNoiseShape)
    // instead.
    static constexpr double kMaxTiltDb = 30.0;
    static constexpr double kEqualiseLowHz = 900.0;
    static constexpr double kEqualiseLowestHz = 300.0;
    static constexpr double kEqualiseHighHz = 2700.0;
    void setBand(double lowHz, double highHz, double tiltDb = 0.0, double pivotHz = 1900.0);
    void setListeningBand() {
        response_ = {};
        setBand(kListeningLowHz, kListeningHighHz);
    }
    // The receiver's noise over frequency for the tilted bands set from now
    // on (empty: the tilt's straight line).
    void setNoiseShape(NoiseShape shape) { noiseShape_ = std::move(shape); }
    // A receiver's response of any shape (one that peaks or dips at the
    // leader), given by the density of the noise it passed, for the bands
    // set from now on to undo in place of a tilt (empty: none). The band's
    // gain follows the inverse of the response, 0 dB at setBand's pivotHz
    // and held to kMaxTiltDb either way: the noise comes out as dense
    // everywhere as at the pivot, and every tone as loud as the pivot's, as
    // through a flat receiver. A linear filter never moves a steady tone's
    // frequency, only how much noise each tone hears beside it. The band's
    // taps span some 20 ms, so the gain follows the response smoothed over
    // some 100 Hz; the noise's correlation follows what they leave of the
    // noise's shape, its power stays the flat band's.
    void setResponse(NoiseShape noise) { response_ = std::move(noise); }
    double lowHz() const { return lowHz_; }
    double highHz() const { return highHz_; }
    // The response the band filter undoes (0: none).
    double tiltDb() const { return tiltDb_; }
    // The band filter's gain at `hz` (from its taps).
    double gainAt(double hz) const;
    // The widest band the rate allows.
    double maxHighHz() const;

    // Noise bandwidth of the band filter in Hz (white noise of one-sided
    // density N0 gives z the noise power of a real signal in this
    // bandwidth), and the correlation of its output noise between samples
    // `lag` apart (0 beyond kMaxLag). Together with the noise power they
    // give the mean product z[j] conj(z[j-lag]) that white noise alone
    // leaves.
    double noiseBandwidth() const { return noiseBw_; }
    std::complex<double> noiseCorrelation(int lag) const {
        return lag >= 0 && lag <= kMaxLag ? corr_[lag] : std::complex<double>{};
    }

    int inputRate() const { return rate_; }
    int decimation() const { return d_; }
    double outputRate() const { return static_cast<double>(rate_) / d_; }

    // Position on the output's time axis of input sample `t` (counted from
    // the stream start).
    double trackTimeOf(double inputSample) const { return (inputSample - (d_ - 1) + g1_) / d_ + g2_; }

    // Appends every output sample the block completes.
    void process(const int16_t* in, size_t n, std::vector<DemodSample>& out);
    // The same in two steps, so that a band set by one output sample applies
    // from the next however the input is cut: decimate() takes a block of
    // input to the internal rate (stage 1, which no setting changes),
    // appending a sample for every output the block completes, and
    // bandSample() makes each of them an output sample (stage 2), in order.
    void decimate(const int16_t* in, size_t n, std::vector<float>& out);
    DemodSample bandSample(float x);

private:
    void decimateSlice(const int16_t* in, size_t n, std::vector<float>& out);
    void equalise(double cutoffHz, double midHz, double pivotHz);
    void undoResponse(double cutoffHz, double midHz, double pivotHz);
    void shapeNoise(const NoiseShape& noise);
    // The band filter's complex response at `hz`.
    std::complex<double> responseAt(double hz) const;

    int rate_ = 0;
    int d_ = 1;
    double g1_ = 0.0; // stage-1 delay, input samples
    double g2_ = 0.0; // stage-2 delay, internal samples
    int taps2_ = 0;
    // The length of the bands that undo no response (centred in taps2_),
    // and the taps bandSample() runs: [activeFrom_, activeFrom_ + activeTaps_).
    int flatTaps_ = 0;
    int activeFrom_ = 0, activeTaps_ = 0;
    double lowHz_ = kListeningLowHz, highHz_ = kListeningHighHz;
    double tiltDb_ = 0.0;
    double noiseBw_ = 0.0;
    std::complex<double> corr_[kMaxLag + 1] = {};
    NoiseShape noiseShape_;
    NoiseShape response_;
    std::vector<float> h1_, h2re_, h2im_;
    // Stage 1's input: the last h1_.size() - 1 samples of the stream, then
    // those of the slice being decimated, so every output's window lies in
    // one array.
    std::vector<float> in1_;
    dsp::DelayLine line2_;
    int phase1_ = 0; // input samples since the last output
    std::complex<double> osc_{1.0, 0.0}, oscStep_{1.0, 0.0};
    int oscCount_ = 0;
};

} // namespace sstv
