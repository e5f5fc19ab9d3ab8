#include "audio/PlayoutShiftWatch.h"

#include "audio/DeviceDelay.h"

#include <algorithm>
#include <cmath>

namespace sstv::audio {

void PlayoutShiftWatch::restart() {
    haveWindow_ = false;
    count_ = 0;
    runLength_ = 0;
    haveLevel_ = false;
}

std::optional<double> PlayoutShiftWatch::gapBefore(double now, std::uint64_t frames, double delay) {
    if (!isPlausibleDeviceDelay(delay)) {
        return std::nullopt;
    }
    std::optional<double> gap;
    if (!haveWindow_) {
        haveWindow_ = true;
        windowStart_ = now;
        count_ = 0;
    } else if (now - windowStart_ >= kWindowSeconds) {
        if (const std::optional<double> after = closeWindow(now)) {
            // Frames still waiting in the device when the gap went out were handed that much
            // earlier again.
            gap = now - *after + delay;
        }
        windowStart_ = now;
        count_ = 0;
    }
    if (count_ < times_.size()) {
        times_[count_++] = now + delay - static_cast<double>(frames) / rate_;
    }
    return gap;
}

std::optional<double> PlayoutShiftWatch::closeWindow(double now) {
    if (count_ == 0) {
        return std::nullopt;
    }
    const auto begin = times_.begin();
    const auto end = begin + static_cast<std::ptrdiff_t>(count_);
    const auto [least, most] = std::minmax_element(begin, end);
    const double spread = *most - *least;
    const auto middle = begin + static_cast<std::ptrdiff_t>(count_ / 2);
    std::nth_element(begin, middle, end);
    if (spread > kWindowSpreadSeconds) {
        runLength_ = 0;
        return std::nullopt;
    }
    return judge(Window{now, *middle});
}

std::optional<double> PlayoutShiftWatch::judge(const Window& window) {
    double least = window.median;
    double most = window.median;
    for (int i = 0; i < runLength_; ++i) {
        least = std::min(least, run_[static_cast<std::size_t>(i)].median);
        most = std::max(most, run_[static_cast<std::size_t>(i)].median);
    }
    if (most - least > kSteadySeconds) {
        runLength_ = 0;
    }
    const bool fresh = runLength_ < kSteadyWindows;
    if (fresh) {
        run_[static_cast<std::size_t>(runLength_++)] = window;
    } else {
        std::rotate(run_.begin(), run_.begin() + 1, run_.end());
        run_.back() = window;
    }
    if (runLength_ < kSteadyWindows) {
        return std::nullopt;
    }
    std::array<double, kSteadyWindows> medians{};
    std::transform(run_.begin(), run_.end(), medians.begin(), [](const Window& w) { return w.median; });
    std::sort(medians.begin(), medians.end());
    const double level = (medians[kSteadyWindows / 2 - 1] + medians[kSteadyWindows / 2]) / 2.0;
    std::optional<double> gap;
    // A level is compared once, when its run first holds; after that it only follows the drift
    // between the device's clock and the steady one.
    if (fresh && haveLevel_ && std::abs(level - level_) > kShiftSeconds) {
        // The old level's last half second may already hold the gap's first frames, a minority.
        gap = levelEnd_ - kWindowSeconds;
    }
    haveLevel_ = true;
    level_ = level;
    levelEnd_ = window.end;
    return gap;
}

} // namespace sstv::audio
