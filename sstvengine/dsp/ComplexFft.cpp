/*
 * Ties one FFTW buffer to one plan for the object's whole life, so transform() overwrites the very
 * values the caller put in data().
 */
#include "dsp/ComplexFft.h"

#include "dsp/FftwPlanning.h"

#include <fftw3.h>
#include <mutex>
#include <stdexcept>

namespace sstv::dsp {

ComplexFft::ComplexFft(std::size_t n) : n_(n) {
    std::lock_guard lock(fftwPlannerMutex());
    auto* data = fftw_alloc_complex(n_);
    data_ = reinterpret_cast<std::complex<double>*>(data);
    plan_ = data ? fftw_plan_dft_1d(static_cast<int>(n_), data, data, FFTW_FORWARD, FFTW_ESTIMATE) : nullptr;
    // A throwing constructor never reaches the destructor, so the buffer must be freed here.
    if (plan_ == nullptr) {
        fftw_free(data);
        throw std::runtime_error("FFT plan failed");
    }
}

ComplexFft::~ComplexFft() {
    std::lock_guard lock(fftwPlannerMutex());
    fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(reinterpret_cast<fftw_complex*>(data_));
}

void ComplexFft::transform() {
    fftw_execute(static_cast<fftw_plan>(plan_));
}

} // namespace sstv::dsp
