#include "modem/FrequencyTrack.h"

#include <algorithm>
#include <cmath>

namespace sstv {

float FrequencyTrack::at(int64_t j) const {
    if (data_.empty())
        return 0.0f;
    const int64_t i = std::clamp<int64_t>(j - base_, 0, static_cast<int64_t>(data_.size()) - 1);
    return data_[static_cast<size_t>(i)];
}

double FrequencyTrack::integral(double a, double b) const {
    if (!(b > a) || data_.empty())
        return 0.0;
    const int64_t ja = static_cast<int64_t>(std::floor(a)) + 1;
    const int64_t jb = static_cast<int64_t>(std::ceil(b));
    if (ja >= jb)
        return at(ja) * (b - a);
    double sum = at(ja) * (static_cast<double>(ja) - a) + at(jb) * (b - static_cast<double>(jb - 1));
    const int64_t lo = std::max(ja + 1, base_);
    const int64_t hi = std::min(jb - 1, end() - 1);
    // Outside the held samples the nearest one stands in.
    if (ja + 1 < lo)
        sum += at(base_) * static_cast<double>(std::min(lo, jb) - (ja + 1));
    if (hi < jb - 1)
        sum += at(end() - 1) * static_cast<double>((jb - 1) - std::max(hi, ja));
    double inner = 0.0;
    for (int64_t j = lo; j <= hi; ++j)
        inner += data_[static_cast<size_t>(j - base_)];
    return sum + inner;
}

void FrequencyTrack::discardBefore(int64_t j) {
    const int64_t drop = std::min(j - base_, static_cast<int64_t>(data_.size()));
    if (drop <= 0 || drop < static_cast<int64_t>(data_.size()) / 2 || drop < 4096)
        return;
    data_.erase(data_.begin(), data_.begin() + drop);
    base_ += drop;
}

} // namespace sstv
