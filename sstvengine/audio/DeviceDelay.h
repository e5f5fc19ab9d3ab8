// The output device's word on how long it holds what it is handed. A sound
// system may give a figure it cannot mean (a clock that jumped, a time of a
// different device); believed, it would hold "done", and so the transmitter's
// key, for as long as it says. Whoever reads the word bounds it here.
#pragma once

#include <cmath>
#include <cstddef>

namespace sstv::audio {

// Longer than any buffer an output is opened with.
inline constexpr double kLongestDeviceDelaySeconds = 10.0;

// A delay the device can mean: a number, not negative, not beyond the longest.
inline bool isPlausibleDeviceDelay(double seconds) {
    return std::isfinite(seconds) && seconds >= 0.0 && seconds <= kLongestDeviceDelaySeconds;
}

// The frames the device holds ahead of the block it asks for: its word on
// its delay in seconds when it can mean it, otherwise the stream's stated
// latency, otherwise none (what it is handed plays at once).
inline std::size_t framesHeldAhead(double delay, double statedLatency, double rate) {
    const double seconds = isPlausibleDeviceDelay(delay)           ? delay
                           : isPlausibleDeviceDelay(statedLatency) ? statedLatency
                                                                   : 0.0;
    return static_cast<std::size_t>(std::lround(seconds * rate));
}

} // namespace sstv::audio
