// The receiver's noise over frequency, as the listening band heard it while
// nothing was sent (before a header's leader), or beside the tones of a
// header (HeaderNoise.h).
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

    // The highest density over the lowest between fromHz and toHz, in dB
    // (0 when nothing was measured).
    double spanDb(double fromHz, double toHz) const;
    // The lowest density between fromHz and toHz (0 when nothing was
    // measured).
    double lowest(double fromHz, double toHz) const;
    // How far the density in dB between fromHz and toHz lies from the
    // straight line (in dB over frequency) that fits it best, at most; in
    // dB (0 when nothing was measured).
    double bendDb(double fromHz, double toHz) const;

    // From the samples [a, b) of `track`, which the listening band `demod`
    // made: empty when they are too few for a steady figure.
    static NoiseShape measure(const FrequencyTrack& track, int64_t a, int64_t b, const FmDemodulator& demod);
    // From densities measured in bins `stepHz` apart from fromHz on, each
    // averaged with the `smooth` bins either side: empty when they are too
    // few or one is not a positive number.
    static NoiseShape fromBins(double fromHz, double stepHz, const std::vector<double>& density, int smooth);

private:
    double fromHz_ = 0.0, stepHz_ = 1.0;
    std::vector<double> density_; // at fromHz_ + i stepHz_
};

} // namespace sstv
