// An in-place complex FFT of a power-of-two length, for the few short
// spectra the modem takes itself (the carrier search): small enough that a
// plan and its lock (the display's FFTW) would cost more than the transform.
#pragma once

#include <complex>
#include <vector>

namespace sstv::dsp {

// X[k] = sum_n x[n] e^{-2 pi i k n / N}; x.size() must be a power of two.
void fft(std::vector<std::complex<double>>& x);

} // namespace sstv::dsp
