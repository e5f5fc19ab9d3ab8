// Linear-phase low-pass FIR design by the Kaiser-windowed sinc method.
#pragma once

#include <complex>
#include <functional>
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

// A gain linear in dB with frequency: dbPerHz x f dB between fromHz and toHz,
// flat beyond them (0 dB at 0 Hz when 0 lies between them).
struct GainSlope {
    double dbPerHz = 0.0;
    double fromHz = 0.0, toHz = 0.0;
    double gainAt(double hz) const;
};

// designLowPassOfLength's filter with the gain `slope` across its band
// (-cutoffHz to cutoffHz): complex taps of the same length and delay, tap i
// weighing the input i samples back (linear phase: no frequency is delayed
// more than another). A flat slope gives designLowPassOfLength's taps.
std::vector<std::complex<double>> designSlopedLowPassOfLength(double rate, double cutoffHz, int taps,
                                                              double attenuationDb, const GainSlope& slope);

// designLowPassOfLength's filter with the amplitude gain `gain(f)` across
// its band (f from -cutoffHz to cutoffHz), whatever its shape: complex taps
// of the same length and delay, tap i weighing the input i samples back
// (linear phase). The taps span only so long, so the gain they give follows
// `gain` smoothed over some rate / taps Hz.
std::vector<std::complex<double>> designShapedLowPassOfLength(double rate, double cutoffHz, int taps,
                                                              double attenuationDb,
                                                              const std::function<double(double)>& gain);

} // namespace sstv::dsp
