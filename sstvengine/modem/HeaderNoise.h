// The receiver's audio response over frequency, read from the noise heard
// during a VIS header, beside its tones.
//
// The receiver's noise enters before its audio filter, so the noise's
// spectrum is the response's shape, whatever the response: a tilt, a peak
// or a dip at the leader. A header sends one known tone at a time (the
// leader at 1,900 Hz, the break and the bits at 1,100 to 1,300 Hz), so
// every frequency more than a few bins from the tone of the moment holds
// noise alone, and each frequency is clear for some of the header: the
// leaders leave the low tones' frequencies to the noise, the bits the
// leader's. What came before the header (silence, other noise) plays no
// part, and the header is in the track when the picture's band is set.
#pragma once

#include "modem/NoiseShape.h"
#include "modem/VisDetector.h"

namespace sstv {

class FmDemodulator;
class FrequencyTrack;

struct HeaderNoise {
    // The noise's density per Hz (of the track's power), the listening
    // band's own response taken off; empty when too little of the header
    // was held.
    NoiseShape density;
    // The leader's signal-to-noise ratio (linear) in 3 kHz of noise as dense
    // as at the leader's own frequency: the header's ratio through a
    // receiver made flat about the leader. 0 when not measured.
    double leaderSnr = 0.0;
};

// The noise about the header `header`, whose samples `track` holds as the
// listening band of `demod` made them. The input's 16-bit rounding, which
// no receiver's response shapes, is taken off.
HeaderNoise measureHeaderNoise(const FrequencyTrack& track, const VisHeader& header, const FmDemodulator& demod);

// The density of the input's 16-bit rounding in the track's units: 1/12 of
// a step squared over the input's rate (full scale gives |z| near 50).
double roundingDensity(const FmDemodulator& demod);

} // namespace sstv
