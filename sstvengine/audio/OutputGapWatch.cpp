#include "audio/OutputGapWatch.h"

#include <algorithm>

namespace sstv::audio {

bool OutputGapWatch::gapBefore(double now, std::uint64_t frames) {
    if (!started_) {
        started_ = true;
        originTime_ = now;
        originFrames_ = frames;
        haveBaseline_ = false;
    }
    const double handed = static_cast<double>(frames - originFrames_) / rate_;
    if (handed < kSettleSeconds) {
        windowStart_ = now;
        windowLeast_ = std::numeric_limits<double>::infinity();
        return false;
    }
    windowLeast_ = std::min(windowLeast_, (now - originTime_) - handed);
    if (now - windowStart_ < kWindowSeconds) {
        return false;
    }
    const bool gap = haveBaseline_ && windowLeast_ - baseline_ > kGapSeconds;
    baseline_ = windowLeast_;
    haveBaseline_ = true;
    windowStart_ = now;
    windowLeast_ = std::numeric_limits<double>::infinity();
    return gap;
}

} // namespace sstv::audio
