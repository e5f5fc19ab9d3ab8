// The demodulated frequency of a stretch of the input, addressed by absolute
// sample number on the demodulator's output clock. Sample j is the mean
// frequency over the interval (j-1, j]; integral() integrates that step
// function exactly between any two real times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sstv {

class FrequencyTrack {
public:
    void clear(int64_t startIndex = 0) {
        data_.clear();
        base_ = startIndex;
    }
    void reserve(size_t n) { data_.reserve(n); }
    void push(float hz) { data_.push_back(hz); }

    int64_t begin() const { return base_; }
    int64_t end() const { return base_ + static_cast<int64_t>(data_.size()); }
    // Sample j, or the nearest held sample when j is outside (never out of bounds).
    float at(int64_t j) const;

    // Integral of the frequency over [a, b] (track time), in Hz x samples.
    double integral(double a, double b) const;
    double mean(double a, double b) const {
        return b > a ? integral(a, b) / (b - a) : at(static_cast<int64_t>(a));
    }

    // Forgets samples before j (amortised: the storage moves rarely).
    void discardBefore(int64_t j);

private:
    std::vector<float> data_;
    int64_t base_ = 0;
};

} // namespace sstv
