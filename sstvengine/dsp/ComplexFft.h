// An in-place complex FFT of one power-of-two length through FFTW, the
// engine's FFT library: planned once, when it is made (under the planner's
// lock, FftwPlanning.h), and run as often as wanted without it.
#pragma once

#include <complex>
#include <cstddef>

namespace sstv::dsp {

class ComplexFft {
public:
    // Throws std::runtime_error if FFTW cannot plan it.
    explicit ComplexFft(std::size_t n);
    ~ComplexFft();
    ComplexFft(const ComplexFft&) = delete;
    ComplexFft& operator=(const ComplexFft&) = delete;

    std::size_t size() const { return n_; }
    // The n values transform() works on, in place.
    std::complex<double>* data() { return data_; }
    // X[k] = sum_n x[n] e^{-2 pi i k n / N}.
    void transform();

private:
    std::size_t n_;
    std::complex<double>* data_ = nullptr; // fftw_complex[n_], the same layout
    void* plan_ = nullptr;                 // fftw_plan
};

} // namespace sstv::dsp
