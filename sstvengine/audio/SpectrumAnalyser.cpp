/*
 * Turns the newest input samples into a row of decibel levels, one for each display column between
 * two frequencies. The constructor prepares the window, the FFT buffers and the plan; each
 * computation then copies samples from the history, windows them, transforms them and reduces the
 * bins to columns. The working buffers belong to the object and are overwritten by each
 * computation, so one analyser must not compute on two threads at once.
 */
#include "audio/SpectrumAnalyser.h"

#include "dsp/FftwPlanning.h"

#include <algorithm>
#include <cmath>
#include <fftw3.h>
#include <mutex>
#include <numbers>
#include <stdexcept>

namespace sstv::audio {

SpectrumAnalyser::SpectrumAnalyser(std::size_t fftSize)
    : size_(fftSize), samples_(fftSize), window_(fftSize), powerDb_(fftSize / 2 + 1) {
    for (std::size_t i = 0; i < size_; ++i) {
        // Dividing by size_ rather than size_ - 1 makes the window periodic: 0 at the first
        // sample, 1 at size_ / 2.
        window_[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / size_);
    }
    // FFTW's planner is not thread-safe, so making and destroying plans share one mutex; executing
    // a plan needs no lock.
    std::lock_guard lock(dsp::fftwPlannerMutex());
    timeData_ = fftw_alloc_real(size_);
    auto* freq = fftw_alloc_complex(size_ / 2 + 1);
    freqData_ = freq;
    plan_ = timeData_ && freq ? fftw_plan_dft_r2c_1d(static_cast<int>(size_), timeData_, freq, FFTW_ESTIMATE)
                              : nullptr;
    // The destructor does not run when a constructor throws, so the buffers are freed here;
    // fftw_free accepts null.
    if (plan_ == nullptr) {
        fftw_free(timeData_);
        fftw_free(freq);
        throw std::runtime_error("spectrum: FFT plan failed");
    }
}

SpectrumAnalyser::~SpectrumAnalyser() {
    std::lock_guard lock(dsp::fftwPlannerMutex());
    fftw_destroy_plan(static_cast<fftw_plan>(plan_));
    fftw_free(timeData_);
    fftw_free(static_cast<fftw_complex*>(freqData_));
}

std::size_t SpectrumAnalyser::compute(const SampleHistory& input, std::int64_t columns, double lowHz,
                                      double highHz, double minDb, double maxDb, double* out) {
    if (out == nullptr || columns <= 0 || !std::isfinite(lowHz) || !std::isfinite(highHz) || lowHz < 0.0 ||
        highHz <= lowHz) {
        return 0;
    }
    // std::clamp below needs its lower bound not to exceed the upper one.
    if (minDb > maxDb) {
        std::swap(minDb, maxDb);
    }
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(columns, kMaxSpectrumColumns));
    const double rate = input.rate();
    const std::size_t got = input.latest(samples_.data(), size_);
    // Until a whole window of samples has arrived and the rate is known, the row is drawn at the
    // floor level.
    if (got < size_ || rate <= 0.0) {
        std::fill_n(out, count, minDb);
        return count;
    }

    for (std::size_t i = 0; i < size_; ++i) {
        timeData_[i] = samples_[i] * window_[i];
    }
    fftw_execute(static_cast<fftw_plan>(plan_));
    // A full-scale sine of amplitude 32768 peaks at 32768 * N / 4 through
    // the Hann window (coherent gain 1/2): that is 0 dB.
    const double reference = 32768.0 * static_cast<double>(size_) / 4.0;
    const auto* freq = static_cast<const fftw_complex*>(freqData_);
    for (std::size_t k = 0; k < powerDb_.size(); ++k) {
        const double magnitude = std::hypot(freq[k][0], freq[k][1]) / reference;
        // The lower limit keeps log10 away from zero: digital silence comes out as -240 dB.
        powerDb_[k] = 20.0 * std::log10(std::max(magnitude, 1e-12));
    }

    const double binHz = rate / static_cast<double>(size_);
    const double columnHz = (highHz - lowHz) / static_cast<double>(count);
    const std::size_t lastBin = powerDb_.size() - 1;
    for (std::size_t c = 0; c < count; ++c) {
        const double from = lowHz + c * columnHz;
        const double to = from + columnHz;
        // The bins inside [from, to); when a column is narrower than a bin,
        // the bin nearest to its frequency.
        auto first = static_cast<std::size_t>(std::ceil(from / binHz));
        auto last = static_cast<std::size_t>(std::ceil(to / binHz));
        double level;
        // At 44100 Hz with 4096 points, bins lie about 10.77 Hz apart. A column from 1000 to 1050
        // Hz gives first 93 and last 98, so the loudest of bins 93 to 97 counts. One from 1002 to
        // 1007 Hz gives 94 for both, holds no bin, and takes bin 93. Columns past the last bin, at
        // half the sample rate, repeat that bin.
        if (first >= last || first > lastBin) {
            level = powerDb_[std::min(lastBin, static_cast<std::size_t>(std::lround(from / binHz)))];
        } else {
            last = std::min(last, lastBin + 1);
            level = *std::max_element(powerDb_.begin() + static_cast<std::ptrdiff_t>(first),
                                      powerDb_.begin() + static_cast<std::ptrdiff_t>(last));
        }
        out[c] = std::clamp(level, minDb, maxDb);
    }
    return count;
}

} // namespace sstv::audio
