// The receiver's audio response across the SSTV tones, measured on a VIS
// header: how much louder it makes 2,300 Hz than 1,100 Hz, taking the
// response as linear in dB with frequency (a tilt).
//
// A receiver whose audio falls towards the low tones leaves the sync
// (1,200 Hz) and black (1,500 Hz) weak beside the noise it lets through at
// the high ones, though the noise at each tone is weakened as much as the
// tone. The demodulator's band filter undoes such a tilt
// (FmDemodulator::setBand), which gives every tone its untilted
// signal-to-noise ratio back.
//
// The header holds the tones at four frequencies: the leader at 1,900 Hz,
// the start and stop bits at 1,200 Hz, the data bits at 1,100 and 1,300 Hz.
// Each is measured in windows of 22 ms (the same length everywhere, so a
// small error in the tuning offset costs every tone alike): the energy at
// its tone, less the noise there (the mean of the energies three window
// bins either side, where the tone itself leaves nothing), over the band
// filter's gain there. A line through their levels in dB, each weighted by
// its signal-to-noise ratio, gives the tilt. The leader comes before the
// bits, so a fade or a receiver's AGC moving across the header would pass
// for a tilt: a header whose level clearly moves in time (within the leader,
// or across the low tones) measures nothing. So does one whose break between
// the leaders (1,200 Hz at the leader's time) lies far from the level the
// tilt gives the low tones: its level stepped just before the start bit.
// And so does a response that is no straight line, whose slope across the
// low tones differs from the line's through them and the leader (a receiver
// whose audio peaks or dips at the leader): a line undone from it would
// move the pixels' frequencies with their tones' levels.
#pragma once

#include "modem/FmDemodulator.h"
#include "modem/FrequencyTrack.h"
#include "modem/VisDetector.h"

#include <cmath>

namespace sstv {

// Tilts smaller than this are left alone: what the header tells is no
// surer, and a flat receiver measures within it even in deep noise.
constexpr double kLeastTiltDb = 3.0;

struct ResponseTilt {
    // The response at 2,300 Hz less that at 1,100 Hz, in dB; 0 when the
    // header's leader is not held, its level moves or its low tones
    // cannot be told from the noise.
    double db = 0.0;
    // The leader's signal-to-noise ratio (linear) in 3 kHz of noise as
    // dense as at the leader's own frequency: the header's ratio once the
    // tilt is undone about the leader. 0 when not measured.
    double leaderSnr = 0.0;
    // The low tones' own level at 1,200 Hz against the leader's, in dB,
    // whatever the response's shape (a level moving in time across the
    // header taken out): what the signal itself says of the response there.
    // NaN when too few low tones stand over their noise.
    double lowDb = std::nan("");
};

// The response of the receiver that gave the header `header`, whose samples
// `track` holds as the band filter `demod` has them now (its own response
// is taken off).
ResponseTilt measureResponseTilt(const FrequencyTrack& track, const VisHeader& header,
                                 const FmDemodulator& demod);

} // namespace sstv
