// The transmission (lead-in, VIS header and picture) made piece by piece:
// each call renders the next samples. The live sound output pulls it as it
// plays; Modulator::render drains it in one go, so both give the same
// samples however the requests are cut.
//
// Everything it needs is prepared when it is made: the picture is copied
// then (the caller's bitmap may change or go away afterwards) and the
// per-unit buffers are sized once, so render() neither allocates nor locks
// and may run on the sound output's own thread.
#pragma once

#include "modem/BitmapView.h"
#include "modem/ModeTable.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sstv {

class TransmissionRenderer {
public:
    TransmissionRenderer(const ModeSpec& mode, const BitmapView& picture);

    // Writes up to n next samples to out and returns how many it wrote; fewer
    // than n means the transmission has ended (later calls return 0).
    size_t render(int16_t* out, size_t n);

    // Samples of the whole transmission: Modulator::pictureEndSample(mode).
    int64_t totalSamples() const { return total_; }
    int64_t position() const { return next_; }

private:
    // The next stretch of the tone plan (end in samples from the start, may
    // fall between samples; hz 0 for silence). False when the plan is over.
    bool nextStretch();
    void fillUnit(int unit);
    double at(double pictureMs) const;

    enum class Stage { LeadIn, Header, LeadSync, Units, Tail, Done };

    const ModeSpec& mode_;
    int64_t total_;
    std::vector<uint32_t> pixels_; // the picture's top-left width x rows, copied
    BitmapView picture_;
    std::vector<double> channels_[8]; // one unit's scan values, by Channel

    // The header's tones: (end in samples, hz).
    std::array<std::pair<double, double>, 13> header_{};

    // Where the plan stands.
    Stage stage_ = Stage::LeadIn;
    size_t headerIndex_ = 0;
    int unit_ = 0;
    size_t segment_ = 0;
    int pixel_ = 0;
    double segmentMs_ = 0.0; // the running segment start inside the picture, in ms

    // The stretch being written and the oscillator.
    bool haveStretch_ = false;
    double stretchEnd_ = 0.0;
    double stretchHz_ = 0.0;
    double stretchStart_ = 0.0;
    double phase_ = 0.0; // cycles at stretchStart_
    int64_t next_ = 0;   // the next sample to write
};

} // namespace sstv
