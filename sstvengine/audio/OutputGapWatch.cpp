#include "audio/OutputGapWatch.h"

#include <algorithm>

namespace sstv::audio {

std::optional<double> OutputGapWatch::gapBefore(double now, std::uint64_t frames, double delay) {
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
        return std::nullopt;
    }
    const std::optional<double> shifted = shift_.gapBefore(now, frames - originFrames_, delay);
    if (shifted) {
        // The least lag shows the same gap up to two windows on: it is counted once.
        haveBaseline_ = false;
        windowStart_ = now;
        windowLeast_ = std::numeric_limits<double>::infinity();
        return shifted;
    }
    windowLeast_ = std::min(windowLeast_, (now - originTime_) - handed);
    if (now - windowStart_ < kWindowSeconds) {
        return shifted;
    }
    const bool stepped = haveBaseline_ && windowLeast_ - baseline_ > kGapSeconds;
    baseline_ = windowLeast_;
    haveBaseline_ = true;
    windowStart_ = now;
    windowLeast_ = std::numeric_limits<double>::infinity();
    if (stepped) {
        // The device's word will show the same gap some seconds on: it is counted once.
        shift_.restart();
        return kLookbackSeconds;
    }
    return shifted;
}

} // namespace sstv::audio
