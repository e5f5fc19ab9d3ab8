// The input spectrum for the display: levels in dB of the newest input,
// computed when asked.
#pragma once

#include "audio/SampleHistory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sstv::audio {

inline constexpr std::size_t kMaxSpectrumColumns = 4096;

class SpectrumAnalyser {
public:
    // fftSize: the analysis length in samples (a power of two).
    explicit SpectrumAnalyser(std::size_t fftSize = 4096);
    ~SpectrumAnalyser();
    SpectrumAnalyser(const SpectrumAnalyser&) = delete;
    SpectrumAnalyser& operator=(const SpectrumAnalyser&) = delete;

    // Writes min(columns, kMaxSpectrumColumns) levels into out: column i at
    // lowHz + i * (highHz - lowHz) / columns, each the strongest bin between
    // its frequency and the next column's, in dB relative to a full-scale
    // sine, clamped to [minDb, maxDb] (swapped when given the wrong way
    // round). Returns the count written: 0, writing nothing, for a null out,
    // columns <= 0, or lowHz < 0 or highHz <= lowHz. Before any input every
    // column reads minDb. Not for concurrent use by two threads.
    std::size_t compute(const SampleHistory& input, std::int64_t columns, double lowHz, double highHz,
                        double minDb, double maxDb, double* out);

private:
    std::size_t size_;
    std::vector<std::int16_t> samples_;
    std::vector<double> window_;
    std::vector<double> powerDb_;
    double* timeData_ = nullptr;
    void* freqData_ = nullptr; // fftw_complex[size_ / 2 + 1]
    void* plan_ = nullptr;     // fftw_plan
};

} // namespace sstv::audio
