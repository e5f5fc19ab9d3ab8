// Tells a gap the output device played without saying so. A sound server
// that runs out of a client's samples fills its own buffer with silence, and
// through ALSA's PulseAudio plugin the stream is not always told: when the
// whole program (its sound threads and the plugin's) was kept from a processor
// longer than the buffer lasts, the gap goes out and no underrun is reported.
//
// What does show is the time. Without a gap, the frames handed to the device
// keep pace with a steady clock, and whenever the device's buffer is full they
// stand the same lag behind it; a late sound thread only lets the buffer run
// low for a while, and the lag comes back once it is filled again. After a
// gap the device asks for every later frame that much later: the least lag
// steps up and stays. The watch takes the least lag of each window (longer
// than any buffer the output is opened with) and reports a gap when it rose
// by more than kGapSeconds from one window to the next. Comparing neighbouring
// windows only, the drift between the device's clock and the steady clock
// never adds up to a gap.
//
// A shorter gap hides in the least lag's wander; where the device says when it
// plays what it is handed, the watch also follows that (PlayoutShiftWatch),
// which sees gaps from a few milliseconds, later.
#pragma once

#include "audio/PlayoutShiftWatch.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace sstv::audio {

class OutputGapWatch {
public:
    // A fresh stream's device takes its time to start playing (about a second
    // through a loaded sound server) while it has already been handed its
    // first buffer (2 s, at once): that delay is not a gap, and frames handed
    // before this much are not timed.
    static constexpr double kSettleSeconds = 3.0;
    // Longer than the output's 2 s buffer: a sound server asks for it in
    // parts of half a second and more, and a shorter window may hold none.
    static constexpr double kWindowSeconds = 2.5;
    // Below this the least lag of a window wanders without any gap: by a
    // block or so on a loaded machine, and by some 50 ms through a sound
    // server that takes the 2 s buffer in parts of half a second. Shorter
    // gaps are the device's word's to show (PlayoutShiftWatch).
    static constexpr double kGapSeconds = 0.15;

    // rate: the frames per second the device plays.
    explicit OutputGapWatch(double rate) : rate_(rate), shift_(rate) {}

    // The stream starts, or starts again after a break the device reported
    // itself: what was timed before is forgotten.
    void restart() {
        started_ = false;
        shift_.restart();
    }

    // The device asks for a block at `now` (seconds on a steady clock), having
    // been handed `frames` frames in all before it, and says it plays the
    // block's first frame `delay` seconds from now (negative when it does not
    // say). When a gap went out, how long before `now` at the most, counting
    // the frames that were still waiting in the device then.
    std::optional<double> gapBefore(double now, std::uint64_t frames, double delay = -1.0);

    // How long before the block that reported it a gap seen from the least lag
    // may have gone out: two windows, and the buffer of a sound server besides.
    static constexpr double kLookbackSeconds = 2.0 * kWindowSeconds + 0.5;

private:
    double rate_;
    PlayoutShiftWatch shift_;
    bool started_ = false;
    double originTime_ = 0.0;
    std::uint64_t originFrames_ = 0;
    bool haveBaseline_ = false;
    double baseline_ = 0.0; // the least lag of the last window
    double windowStart_ = 0.0;
    double windowLeast_ = std::numeric_limits<double>::infinity();
};

} // namespace sstv::audio
