// The receiver's noise over frequency, as the listening band heard it while
// nothing was sent (before a header's leader).
//
// A band that undoes a tilted receiver (FmDemodulator::setBand) takes the
// receiver's response as a straight line in dB. A real response seldom is
// one: the tests' receiver falls below 1,900 Hz and is flat above it, so
// the corrected noise bunches towards the low tones (PD120 at 5 dB: centred
// at 1,590 Hz, not the band's 1,750), and every frequency measured over it
// is pulled towards the wrong place. The noise heard before the header went
// through the same receiver, so its spectrum, with the listening band's own
// response taken off, tells the band how its noise really comes out.
#pragma once

#include <cstdint>
#include <vector>

namespace sstv {

class FmDemodulator;
class FrequencyTrack;

class NoiseShape {
public:
    // The density (any scale) at `hz`, held at the measured range's ends;
    // 1 everywhere when nothing was measured.
    double at(double hz) const;
    bool empty() const { return density_.empty(); }

    // From the samples [a, b) of `track`, which the listening band `demod`
    // made: empty when they are too few for a steady figure.
    static NoiseShape measure(const FrequencyTrack& track, int64_t a, int64_t b, const FmDemodulator& demod);

private:
    double fromHz_ = 0.0, stepHz_ = 1.0;
    std::vector<double> density_; // at fromHz_ + i stepHz_
};

} // namespace sstv
