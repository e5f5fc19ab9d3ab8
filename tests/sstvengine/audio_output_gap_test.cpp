// The gaps an output device plays without reporting them, told from the time
// its blocks are asked for and from what it says of its delay. A simulated
// device plays in real time from a buffer of 2 s (what the station opens its
// output with), asks for blocks of 1,024 frames whenever one fits and
// takes its time to start; the program may be kept from a processor, and the
// server may insert silence of its own and throw away some of the stream's
// sound after it. The device says how long the frames it holds take to play,
// and its word may slip on a loaded machine as the PulseAudio plugin's did.
#include "audio/OutputGapWatch.h"
#include "audio/OutputPipeline.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sstv::audio {
namespace {

constexpr double kRate = 44100.0;
constexpr double kBuffer = 2.0;
constexpr std::uint64_t kBlock = 1024;

struct Stretch {
    double from;    // seconds on the steady clock
    double seconds; // how long
};

struct ServerGap {
    double from;
    double seconds;        // the server's own silence
    double thrownAway = 0; // seconds of the stream's sound the server drops when it plays on
};

// The device's word on its delay is off by `seconds` from `from` on, and comes back in `steps`
// equal steps, one every `every` seconds: how the plugin's word slipped under load with nothing
// missing from the air.
struct Slip {
    double from;
    double seconds;
    int steps;
    double every;
};

struct Case {
    std::string what;
    double playSeconds = 60.0;
    double startDelay = 0.9;         // the device starts playing this long after the first buffer
    std::vector<Stretch> stalls;     // the program waits for a processor: no block is asked for
    std::vector<ServerGap> serverGaps;
    double driftPpm = 0.0;           // the device's clock against the steady one
    double missed = 0.05;            // the share of milliseconds the sound thread sleeps through
    bool says = true;                // the device says its delay
    std::vector<Slip> slips;
    double wobble = 0.001;           // the word's own noise, at most this either way
    int gaps;                        // what the watch must report
};

struct Result {
    int reported = 0;
    double lateBy = 0.0; // the most a reported gap's reach fell short of the gap it reported
    double seenAfter = 0.0; // the longest from a gap going out to its report
};

double slipAt(const Case& c, double t) {
    double off = 0.0;
    for (const Slip& s : c.slips) {
        if (t >= s.from) {
            const int back = std::min(s.steps, static_cast<int>((t - s.from) / s.every));
            off += s.seconds * (1.0 - static_cast<double>(back) / s.steps);
        }
    }
    return off;
}

// Runs the device in 1 ms steps and returns the gaps the watch reported.
Result run(const Case& c) {
    OutputGapWatch watch(kRate);
    std::uint64_t handed = 0;
    double played = 0.0; // frames
    double silentUntil = c.startDelay;
    double dropAfterSilence = 0.0;
    std::vector<double> gapStarts; // when each stretch of silence after the start began
    bool wasSilent = true;
    Result result;
    std::uint32_t noise = 12345;
    auto next = [&] {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<double>((noise >> 8) % 1000) / 1000.0;
    };
    for (double t = 0.0; t < c.playSeconds; t += 0.001) {
        const bool stalled = std::any_of(c.stalls.begin(), c.stalls.end(), [&](const Stretch& s) {
            return t >= s.from && t < s.from + s.seconds;
        });
        for (const ServerGap& gap : c.serverGaps) {
            if (t >= gap.from && t < gap.from + 0.001) {
                silentUntil = std::max(silentUntil, t + gap.seconds);
                dropAfterSilence = gap.thrownAway * kRate;
            }
        }
        // The device plays what it holds; running dry, it plays silence (a gap of its own).
        bool silent = t < silentUntil;
        if (!silent) {
            const double wanted = played + dropAfterSilence + kRate * (1.0 + c.driftPpm * 1e-6) * 0.001;
            silent = wanted > static_cast<double>(handed);
            played = std::min(static_cast<double>(handed), wanted);
            dropAfterSilence = 0.0;
        }
        if (silent && !wasSilent && t > c.startDelay) {
            gapStarts.push_back(t);
        }
        wasSilent = silent;
        const bool awake = !stalled && next() >= c.missed;
        while (awake && static_cast<double>(handed + kBlock) - played <= kBuffer * kRate) {
            const double held = (static_cast<double>(handed) - played) / kRate;
            const double waits = std::max(0.0, silentUntil - t);
            const double delay =
                c.says ? held + waits + slipAt(c, t) + (next() * 2.0 - 1.0) * c.wobble : -1.0;
            if (const auto reach = watch.gapBefore(t, handed, delay)) {
                ++result.reported;
                // The latest gap that went out before this report must lie within its reach.
                double latest = -1.0;
                for (double start : gapStarts) {
                    latest = start <= t ? start : latest;
                }
                result.lateBy = std::max(result.lateBy, (t - *reach) - latest);
                result.seenAfter = std::max(result.seenAfter, t - latest);
            }
            handed += kBlock;
        }
    }
    return result;
}

TEST(OutputGapWatch, ReportsTheGapsASoundServerPlayedAndNothingElse) {
    const Case cases[] = {
        {"a steady stream", 60.0, 0.9, {}, {}, 0.0, 0.05, true, {}, 0.001, 0},
        {"a slow start", 20.0, 1.4, {}, {}, 0.0, 0.05, true, {}, 0.001, 0},
        {"a sound thread often late", 60.0, 0.9, {}, {}, 0.0, 0.8, true, {}, 0.001, 0},
        {"stalls shorter than the buffer",
         60.0,
         0.9,
         {{5, 1.5}, {11.2, 1.8}, {30, 0.2}},
         {},
         0.0,
         0.05,
         true,
         {},
         0.001,
         0},
        {"a device clock 300 ppm slow, ten minutes", 600.0, 0.9, {}, {}, -300.0, 0.05, true, {}, 0.001, 0},
        {"a device clock 300 ppm fast, ten minutes", 600.0, 0.9, {}, {}, 300.0, 0.05, true, {}, 0.001, 0},
        {"the device's word slips 24 ms and comes back",
         60.0,
         0.9,
         {},
         {},
         0.0,
         0.05,
         true,
         {{20, 0.024, 4, 1.5}},
         0.001,
         0},
        {"the device's word holds a slip of 6 ms",
         60.0,
         0.9,
         {},
         {},
         0.0,
         0.05,
         true,
         {{20, 0.006, 1, 5.0}},
         0.001,
         0},
        {"the device's word wobbles 2 ms", 60.0, 0.9, {}, {}, 0.0, 0.05, true, {}, 0.002, 0},
        {"a stall longer than the buffer", 30.0, 0.9, {{10, 2.4}}, {}, 0.0, 0.05, true, {}, 0.001, 1},
        {"the server's silence, 12 ms", 30.0, 0.9, {}, {{10, 0.012}}, 0.0, 0.05, true, {}, 0.001, 1},
        {"the server's silence, 20 ms", 30.0, 0.9, {}, {{10, 0.02}}, 0.0, 0.05, true, {}, 0.001, 1},
        {"20 ms of silence and 45 ms of sound thrown away",
         30.0,
         0.9,
         {},
         {{10, 0.02, 0.045}},
         0.0,
         0.05,
         true,
         {},
         0.001,
         1},
        {"the server's silence, 60 ms", 30.0, 0.9, {}, {{10, 0.06}}, 0.0, 0.05, true, {}, 0.001, 1},
        {"the server's silence, 300 ms", 30.0, 0.9, {}, {{10, 0.3}}, 0.0, 0.05, true, {}, 0.001, 1},
        {"two gaps apart", 60.0, 0.9, {{10, 3.0}}, {{40, 0.1}}, 0.0, 0.05, true, {}, 0.001, 2},
        {"two short gaps apart", 60.0, 0.9, {}, {{10, 0.015}, {40, 0.015}}, 0.0, 0.05, true, {}, 0.001, 2},
        {"a gap reported within two windows", 14.5, 0.9, {}, {{9.2, 0.1}}, 0.0, 0.05, true, {}, 0.001, 1},
        {"a short gap where the device says nothing",
         30.0,
         0.9,
         {},
         {{10, 0.02}},
         0.0,
         0.05,
         false,
         {},
         0.001,
         0},
        {"a long gap where the device says nothing",
         30.0,
         0.9,
         {},
         {{10, 0.3}},
         0.0,
         0.05,
         false,
         {},
         0.001,
         1},
    };
    for (const Case& c : cases) {
        const Result result = run(c);
        EXPECT_EQ(result.reported, c.gaps) << c.what;
        EXPECT_LE(result.lateBy, 0.0) << c.what << ": the gap went out before the report's reach";
        // A gap in a transmission's last moments is reported after its end: within the time the
        // output goes on judging.
        EXPECT_LE(result.seenAfter, OutputPipeline::kJudgeSeconds) << c.what << ": seen too late to count";
    }
}

// After the device reported a break itself it starts again, as slowly as a fresh stream: that
// start is not a second gap.
TEST(OutputGapWatch, ARestartIsTimedAfreshWithoutAGap) {
    OutputGapWatch watch(kRate);
    std::uint64_t handed = 0;
    double t = 0.0;
    int reported = 0;
    auto play = [&](double seconds) {
        for (const double end = t + seconds; t < end; t += kBlock / kRate) {
            reported += watch.gapBefore(t, handed) ? 1 : 0;
            handed += kBlock;
        }
    };
    handed = 16 * kBlock; // the first buffer, at once
    play(5.0);
    watch.restart();
    t += 1.5; // the device's own break, then its slow start with a fresh buffer
    handed += 16 * kBlock;
    play(5.0);
    EXPECT_EQ(reported, 0);
    t += 0.3; // a gap it does not report
    play(6.0);
    EXPECT_EQ(reported, 1);
}

} // namespace
} // namespace sstv::audio
