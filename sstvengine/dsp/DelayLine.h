// The last N samples of a stream, readable as one contiguous array (each
// sample is stored twice), for FIR filters with no per-sample copying.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace sstv::dsp {

class DelayLine {
public:
    void resize(int n) {
        n_ = n;
        buf_.assign(static_cast<size_t>(2 * n), 0.0f);
        pos_ = 0;
    }
    void clear() { std::fill(buf_.begin(), buf_.end(), 0.0f), pos_ = 0; }
    void push(float x) {
        buf_[pos_] = x;
        buf_[pos_ + n_] = x;
        if (++pos_ == n_)
            pos_ = 0;
    }
    // Oldest first; n samples.
    const float* window() const { return buf_.data() + pos_; }
    int size() const { return n_; }

private:
    std::vector<float> buf_;
    int n_ = 0;
    int pos_ = 0;
};

} // namespace sstv::dsp
