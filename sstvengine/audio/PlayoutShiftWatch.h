// Tells a gap the output device played from the device's own word on when it
// plays what it is handed. Asked for a block, the device says how long its
// frames take to reach the air (PortAudio's DAC time less its current time);
// added to the steady clock and less the frames handed before, that gives
// when the stream's first frame played. It stays put to a fraction of a
// millisecond while the sound plays on, whatever the buffer holds, and moves
// by as much as the sound server played of its own silence less what it threw
// away of the stream's sound after it: a gap the frames' timing alone sees
// only beyond some tens of milliseconds shows here from a few.
//
// The device's word has slips of its own on a loaded machine: through ALSA's
// PulseAudio plugin it was seen to jump by 24 ms with nothing missing from the
// air and to come back in steps over six seconds. A gap moves the time and it
// stays, so the watch compares levels the time held for three seconds: the
// median of each half second, a level once six half seconds in a row agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sstv::audio {

class PlayoutShiftWatch {
public:
    static constexpr double kWindowSeconds = 0.5;
    // A half second whose times spread wider than this says nothing steady
    // (a device that does not know its delay gives the raw timing of its
    // requests, which spreads by a block or more).
    static constexpr double kWindowSpreadSeconds = 0.010;
    // Half seconds agree when their medians lie within this of each other.
    static constexpr double kSteadySeconds = 0.003;
    static constexpr int kSteadyWindows = 6;
    // Two levels further apart than this are a gap. Under a busy loop per core
    // and memory traffic, neighbouring levels differed by at most 6 ms in
    // twenty minutes of sound with nothing missing from the air.
    static constexpr double kShiftSeconds = 0.010;

    explicit PlayoutShiftWatch(double rate) : rate_(rate) {}

    // Forgets the level: the next one found is not compared with the last.
    void restart();

    // The device asks for a block at `now` (seconds on a steady clock), having
    // been handed `frames` frames in all (counted from any fixed point), and
    // says it plays the block's first frame `delay` seconds from now. When a
    // gap is seen, how long before `now` it went out at the most.
    std::optional<double> gapBefore(double now, std::uint64_t frames, double delay);

private:
    struct Window {
        double end = 0.0;
        double median = 0.0;
    };
    // Both give the earliest time a gap they see may have gone out.
    std::optional<double> closeWindow(double now);
    std::optional<double> judge(const Window& window);

    double rate_;
    bool haveWindow_ = false;
    double windowStart_ = 0.0;
    std::array<double, 64> times_{}; // one window's playout times
    std::size_t count_ = 0;
    std::array<Window, kSteadyWindows> run_{}; // the half seconds that agree so far, oldest first
    int runLength_ = 0;
    bool haveLevel_ = false;
    double level_ = 0.0;
    double levelEnd_ = 0.0; // the end of the last half second known to hold the level
};

} // namespace sstv::audio
