// The gaps an output device plays without reporting them, told from the time
// its blocks are asked for. A simulated device plays in real time from a buffer
// of 0.37 s (what a sound server gives the station's stream), asks for blocks
// of 1,024 frames whenever one fits and takes its time to start; the program
// may be kept from a processor, and the server may insert silence of its own.
#include "audio/OutputGapWatch.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sstv::audio {
namespace {

constexpr double kRate = 44100.0;
constexpr double kBuffer = 0.37;
constexpr std::uint64_t kBlock = 1024;

struct Stretch {
    double from;    // seconds on the steady clock
    double seconds; // how long
};

struct Case {
    std::string what;
    double playSeconds = 60.0;
    double startDelay = 0.9;         // the device starts playing this long after the first buffer
    std::vector<Stretch> stalls;     // the program waits for a processor: no block is asked for
    std::vector<Stretch> serverGaps; // the server plays silence of its own
    double driftPpm = 0.0;           // the device's clock against the steady one
    double missed = 0.05;            // the share of milliseconds the sound thread sleeps through
    int gaps;                        // what the watch must report
};

// Runs the device in 1 ms steps and returns the gaps the watch reported.
int reportedGaps(const Case& c) {
    OutputGapWatch watch(kRate);
    std::uint64_t handed = 0;
    double played = 0.0; // frames
    double silentUntil = c.startDelay;
    int reported = 0;
    std::uint32_t noise = 12345;
    for (double t = 0.0; t < c.playSeconds; t += 0.001) {
        const bool stalled = std::any_of(c.stalls.begin(), c.stalls.end(), [&](const Stretch& s) {
            return t >= s.from && t < s.from + s.seconds;
        });
        for (const Stretch& gap : c.serverGaps) {
            if (t >= gap.from && t < gap.from + 0.001) {
                silentUntil = std::max(silentUntil, t + gap.seconds);
            }
        }
        // The device plays what it holds; running dry, it plays silence (a gap of its own).
        if (t >= silentUntil) {
            played =
                std::min(static_cast<double>(handed), played + kRate * (1.0 + c.driftPpm * 1e-6) * 0.001);
        }
        noise = noise * 1664525u + 1013904223u;
        const bool awake = !stalled && static_cast<double>((noise >> 8) % 1000) >= c.missed * 1000.0;
        while (awake && static_cast<double>(handed + kBlock) - played <= kBuffer * kRate) {
            reported += watch.gapBefore(t, handed) ? 1 : 0;
            handed += kBlock;
        }
    }
    return reported;
}

TEST(OutputGapWatch, ReportsTheGapsASoundServerPlayedAndNothingElse) {
    const Case cases[] = {
        {"a steady stream", 60.0, 0.9, {}, {}, 0.0, 0.05, 0},
        {"a slow start", 20.0, 1.4, {}, {}, 0.0, 0.05, 0},
        {"a sound thread often late", 60.0, 0.9, {}, {}, 0.0, 0.8, 0},
        {"stalls shorter than the buffer", 60.0, 0.9, {{5, 0.3}, {11.2, 0.33}, {30, 0.2}}, {}, 0.0, 0.05, 0},
        {"a device clock 300 ppm slow, ten minutes", 600.0, 0.9, {}, {}, -300.0, 0.05, 0},
        {"a device clock 300 ppm fast, ten minutes", 600.0, 0.9, {}, {}, 300.0, 0.05, 0},
        {"a stall longer than the buffer", 30.0, 0.9, {{10, 0.6}}, {}, 0.0, 0.05, 1},
        {"the server's silence, 60 ms", 30.0, 0.9, {}, {{10, 0.06}}, 0.0, 0.05, 1},
        {"the server's silence, 300 ms", 30.0, 0.9, {}, {{10, 0.3}}, 0.0, 0.05, 1},
        {"two gaps apart", 60.0, 0.9, {{10, 1.0}}, {{40, 0.1}}, 0.0, 0.05, 2},
        {"a gap reported within two windows", 10.3, 0.9, {}, {{9.2, 0.1}}, 0.0, 0.05, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(reportedGaps(c), c.gaps) << c.what;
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
    t += 0.2; // a gap it does not report
    play(2.0);
    EXPECT_EQ(reported, 1);
}

} // namespace
} // namespace sstv::audio
