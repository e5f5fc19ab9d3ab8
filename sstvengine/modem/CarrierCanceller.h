// Takes a steady interfering carrier (a tuning whistle, a birdie) off the
// complex band signal z before any frequency is measured from it.
//
// A carrier keeps its phase for seconds, while the picture's content at any
// one frequency (a flat area in every line, the sync) starts each line with
// a phase of its own. So the mean of z turned down by the carrier's tone over
// a few seconds holds the carrier's complex amplitude and little of the
// picture, and subtracting that tone removes the carrier without notching
// the picture's own tones there (a notch would take a flat area of the
// carrier's tone with it). Left in, a carrier pulls every lag product
// towards its own frequency, and where the pixel's tone lies near it the
// two beat slowly: no constant taken off the products removes that.
//
// z is averaged down to about 2,750 samples a second (a box-car over a few
// samples; the band z carries fits within that rate) for all that is
// measured:
// - Search: while no carrier is followed, a spectrum of the last 1.5 s every
//   0.37 s. Its strongest bin in the listening band is a candidate where it
//   stands out of the bins 2 to 30 Hz either side, against their median (the
//   floor) and against their largest (a picture whose lines repeat makes a
//   comb of lines 2 to 15 Hz apart, none standing out of its neighbours; a
//   carrier stands alone).
// - Follow: blocks of 10 ms, each the mean of z turned down by the
//   candidate's tone. Over the last 3 s the blocks' biweight mean is the
//   carrier's amplitude: a block whose own tone, far stronger, lies within
//   its 100 Hz resolution of the carrier's is the picture's (a flat area of
//   that tone) and is left out, and blocks that stand far off the rest count
//   for nothing. The turn from the older half's mean to the newer half's is
//   what is left of the frequency error, which the tone follows (a drift of
//   a few Hz over a picture) and which carries the amplitude's phase forward
//   to the present.
// - Subtract only while the mean stands out of the blocks' scatter by
//   kSignificance standard errors and every sixth of the window holds about
//   the same amplitude (a header's leader is a steady tone for 0.6 s, never
//   for a whole window): otherwise z passes unchanged, sample for sample.
//   A carrier being taken off is held, as last measured, through a lapse of
//   up to a second, and through any lapse while the search is off (a
//   picture). A candidate that does not stand out is dropped at once, a
//   followed carrier after a whole window without, and the search resumes.
//
// Causal: the estimate from the samples so far is taken off the next ones,
// so the header detector and the picture hear the same cleaned signal.
#pragma once

#include "dsp/ComplexFft.h"
#include "modem/FmDemodulator.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace sstv {

class CarrierCanceller {
public:
    static constexpr double kSignificance = 8.0;

    // Plans the search's spectra (once: their lengths never change).
    CarrierCanceller();

    // For z at `rate` samples a second; clears all state.
    void configure(double rate);
    // Forgets the carrier and the history (a new stream).
    void reset();

    // Takes the carrier, if one is followed and stands out, off sample s.
    void process(DemodSample& s);

    // Whether a new carrier may be looked for (from the start: yes). Not
    // while a picture is received: a picture whose lines repeat (a test
    // pattern of bars) makes spectral lines as steady as a carrier's, and a
    // flat area drawn alike in line after line nearly so. A carrier found
    // before the picture is followed through it and, should its estimate
    // lapse, taken off as last measured until the search resumes.
    void setSearching(bool on) { searching_ = on; }

    // The band filter's gain at the carrier's frequency changed by `ratio`
    // (FmDemodulator::setBand): the carrier in z changed with it.
    void rescale(double ratio);

    // Whether a carrier is being subtracted, and its frequency in Hz (NaN
    // while none is followed).
    bool subtracting() const { return subtracting_; }
    double frequencyHz() const;

private:
    struct Block {
        std::complex<double> value; // mean of z turned down by the carrier's tone
        double time = 0.0;          // its middle, in samples since reset
        double power = 0.0;         // mean power of z
        double toneHz = 0.0;        // z's own frequency there, from the centre
    };

    void onDecimated(std::complex<double> zd, std::complex<double> reference, int64_t groupStart);
    void search();
    void follow(double relativeHz);
    // Forgets the blocks and the estimate (a new carrier, or none).
    void clearEstimate();
    // A block from its sums over blockLength_ decimated samples: of z
    // turned down, of z's lag products, of its power; over [first, last].
    Block makeBlock(std::complex<double> sum, std::complex<double> products, double power, double first,
                    double last) const;
    void pushBlock(const Block& b);
    // The estimate from the blocks kept, `blocks` of them new since the last.
    void update(int blocks);
    // The oscillator's value at sample t (relative to the present one).
    std::complex<double> referenceAt(double t) const;
    // The box-car's response at the carrier's frequency.
    std::complex<double> boxcarGain() const;

    double rate_ = 11025.0;
    int decimation_ = 4;
    int blockLength_ = 28; // decimated samples
    int blocksKept_ = 300;
    int64_t n_ = 0; // samples since reset

    // The decimated history the search reads (a ring; the next sample goes
    // to historyPos_), and the search's spectra: of the whole history and of
    // its newer half.
    std::vector<std::complex<double>> history_;
    dsp::ComplexFft longSpectrum_, shortSpectrum_;
    // Their Hann windows, computed once: the search runs a few times a second for as long as the
    // station listens.
    std::vector<double> longWindow_, shortWindow_;
    size_t historyPos_ = 0, historyCount_ = 0;
    int sinceSearch_ = 0;
    std::complex<double> groupSum_;
    std::complex<double> groupReference_;
    int groupCount_ = 0;

    // The carrier followed.
    bool searching_ = true, following_ = false, subtracting_ = false;
    bool lapseWhileSearching_ = true; // the current lapse began while searching
    double omega_ = 0.0;              // radians per sample from the band's centre
    std::complex<double> osc_{1.0, 0.0}, oscStep_{1.0, 0.0};
    int oscCount_ = 0;
    std::vector<Block> blocks_; // a ring, oldest at blocksHead_
    size_t blocksHead_ = 0;
    std::complex<double> blockSum_, blockProducts_;
    double blockPower_ = 0.0;
    double blockStart_ = 0.0;
    int blockCount_ = 0;
    int sinceRetune_ = 0, withoutSignificance_ = 0, blocksSinceUpdate_ = 0; // in blocks
    std::complex<double> mean_; // biweight mean of the blocks (decimated z)
    std::complex<double> amp_;  // the carrier in z now, against osc_
    std::vector<double> scratch_;
};

} // namespace sstv
