// Linear-phase low-pass FIR design by the Kaiser-windowed sinc method.
#pragma once

#include <vector>

namespace sstv::dsp {

// Taps of a low-pass filter at `rate` Hz passing up to `passHz` and
// attenuating by at least `attenuationDb` from `stopHz` on. The tap count is
// odd (the group delay is a whole number of samples) and the DC gain is 1.
std::vector<float> designLowPass(double rate, double passHz, double stopHz, double attenuationDb);

// The tap count designLowPass gives for that transition.
int lowPassLength(double rate, double passHz, double stopHz, double attenuationDb);

// A low-pass of exactly `taps` taps (odd) with its -6 dB point at cutoffHz,
// the Kaiser window set for `attenuationDb`; DC gain 1.
std::vector<double> designLowPassOfLength(double rate, double cutoffHz, int taps, double attenuationDb);

} // namespace sstv::dsp
