// Which band the demodulator kept over which stretch of a picture's track.
// The band follows the signal's strength while the picture arrives (a signal
// that drops gets the narrower band its noise calls for), and every sample
// carries the noise of the band it was filtered with: its power, and the
// correlation between samples that pulls a sum of lag products towards the
// band's middle. A noise power is given as it is in the picture's first band
// (the noise's density times that band's noise bandwidth); each stretch
// scales it by its own noise bandwidth.
#pragma once

#include "modem/FmDemodulator.h"

#include <array>
#include <complex>
#include <vector>

namespace sstv {

class BandHistory {
public:
    using Correlation = std::array<std::complex<double>, FmDemodulator::kMaxLag + 1>;
    // FmDemodulator::noiseBandwidth() and noiseCorrelation() of one band.
    struct Band {
        double noiseBandwidth = 1650.0;
        Correlation correlation{};
    };
    static Band of(const FmDemodulator& demod);

    // `band` in force over the whole track.
    void start(const Band& band);
    // `band` in force for the samples after track time `from`, which lies
    // after every earlier change.
    void change(double from, const Band& band);

    // The band in force at track time t.
    const Band& at(double t) const;
    // The noise power (of `power` in the first band) at track time t.
    double noisePowerAt(double power, double t) const;
    // The mean noise power over (a, b].
    double noisePowerOver(double power, double a, double b) const;
    // The sum over (a, b] of the mean product z[j] conj(z[j-lag]) that the
    // noise alone leaves.
    std::complex<double> noiseProductOver(double power, int lag, double a, double b) const;

private:
    // The stretch that holds the samples just after time t.
    size_t indexAt(double t) const;
    struct Stretch {
        double from; // the band holds for the samples after this time
        Band band;
        double scale; // its noise bandwidth over the first band's
    };
    std::vector<Stretch> stretches_;
};

} // namespace sstv
