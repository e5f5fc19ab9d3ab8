// From the queue to the device: clock correction, device rate and volume, and
// the sound rendered ahead of the device, which the counters, stop, the tone
// and the volume must not wait for.
#include "audio/DeviceDelay.h"
#include "audio/NullAudioBackend.h"
#include "audio/OutputPipeline.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <limits>
#include <mutex>
#include <vector>

namespace sstv::audio {
namespace {

int zeroCrossings(const std::vector<float>& sound, std::size_t from) {
    int crossings = 0;
    for (std::size_t i = from + 1; i < sound.size(); ++i) {
        crossings += (sound[i - 1] < 0.0f) != (sound[i] < 0.0f) ? 1 : 0;
    }
    return crossings;
}

// A steady 1000 Hz "picture" of a known length.
class ToneSource final : public SampleSource {
public:
    explicit ToneSource(std::size_t length) : length_(length) {}
    std::size_t read(std::int16_t* out, std::size_t n) override {
        const std::size_t count = std::min(n, length_ - position_);
        for (std::size_t i = 0; i < count; ++i, ++position_) {
            out[i] = static_cast<std::int16_t>(
                std::lround(10000.0 * std::sin(2.0 * std::acos(-1.0) * 1000.0 * position_ / kTransmitRate)));
        }
        return count;
    }

private:
    std::size_t length_;
    std::size_t position_ = 0;
};

float peak(const std::vector<float>& sound, std::size_t from = 0) {
    float top = 0.0f;
    for (std::size_t i = from; i < sound.size(); ++i) {
        top = std::max(top, std::abs(sound[i]));
    }
    return top;
}

// The device rates and corrections the rendered-ahead tests run at: sample for
// sample, resampled to a common sound server's rate, and corrected.
struct Clock {
    double deviceRate;
    double ppm;
};
constexpr Clock kClocks[] = {{44100.0, 0.0}, {48000.0, 0.0}, {44100.0, 500.0}};

std::string describe(const Clock& clock) {
    return std::to_string(static_cast<int>(clock.deviceRate)) + " Hz, " +
           std::to_string(static_cast<int>(clock.ppm)) + " ppm";
}

// A queue playing on a hand-driven device at one of kClocks.
struct Rig {
    explicit Rig(const Clock& clock) : device(NullAudioBackend::Clock::Manual, clock.deviceRate) {
        EXPECT_TRUE(device.startOutput(0, pipeline));
        EXPECT_TRUE(pipeline.setPpm(clock.ppm));
    }
    OutputQueue queue;
    OutputPipeline pipeline{queue};
    NullAudioBackend device;
};

// Done (which drops PTT) and the index (the progress line) follow what the
// device has played, never what was rendered ahead of it.
TEST(OutputPipelineAhead, DoneAndTheIndexFollowTheDeviceNotTheRenderer) {
    constexpr std::size_t kSound = 8820; // 0.2 s: all of it fits in what is rendered ahead
    for (const Clock& clock : kClocks) {
        SCOPED_TRACE(describe(clock));
        Rig rig(clock);
        rig.queue.startTransmit(std::make_unique<ToneSource>(kSound), 0.0);
        rig.pipeline.waitUntilRenderedAhead(); // all of it rendered, to its end
        EXPECT_FALSE(rig.queue.isDone()) << "nothing has played yet";
        EXPECT_EQ(rig.queue.indexSinceImageStart(), 0u);

        const double framesPerSample = clock.deviceRate / kTransmitRate * (1.0 + clock.ppm * 1e-6);
        const auto soundFrames = static_cast<std::size_t>(kSound * framesPerSample);
        // Sample for sample the count is exact; resampled, within a chunk of what played.
        const double tolerance = framesPerSample == 1.0 ? 0.0 : 300.0;
        std::size_t played = 0;
        while (played < soundFrames - 20) {
            played += rig.device.advanceOutput(std::min<std::size_t>(1000, soundFrames - 20 - played));
            ASSERT_FALSE(rig.queue.isDone()) << "after " << played << " frames";
            ASSERT_NEAR(static_cast<double>(rig.queue.indexSinceImageStart()), played / framesPerSample, tolerance);
        }
        rig.device.advanceOutput(soundFrames + 1200 - played);
        EXPECT_TRUE(rig.queue.isDone()) << "the tail has played";
        EXPECT_EQ(rig.queue.indexSinceImageStart(), kSound);
    }
}

// What was rendered ahead is dropped by a stop (abort, the window closing) and
// by a new start: neither lets a moment of the old sound out.
TEST(OutputPipelineAhead, StopAndANewStartDropWhatWasRenderedAhead) {
    for (const Clock& clock : kClocks) {
        SCOPED_TRACE(describe(clock));
        Rig rig(clock);
        rig.queue.startTransmit(std::make_unique<ToneSource>(441000), 0.0);
        std::vector<float> sound(4096);
        rig.device.advanceOutput(sound.size(), sound.data());
        ASSERT_GT(peak(sound, 1024), 0.25f);

        rig.queue.stop();
        rig.device.advanceOutput(sound.size(), sound.data());
        EXPECT_EQ(peak(sound), 0.0f) << "sound after the stop";
        EXPECT_TRUE(rig.queue.isDone());

        rig.queue.startTransmit(std::make_unique<ToneSource>(441000), 0.0);
        rig.device.advanceOutput(sound.size(), sound.data());
        rig.queue.startTransmit(std::make_unique<SilenceSource>(441000), 0.0);
        rig.device.advanceOutput(sound.size(), sound.data());
        EXPECT_EQ(peak(sound), 0.0f) << "the earlier transmission after the new start";
        EXPECT_NEAR(static_cast<double>(rig.queue.indexSinceImageStart()),
                    sound.size() / (clock.deviceRate / kTransmitRate), 300.0)
            << "counted from the new start";
    }
}

// The tone button and the volume act within the next block, not after what is
// rendered ahead; the tone holds the queue's place, which goes on where it was.
TEST(OutputPipelineAhead, TheToneAndTheVolumeActAtOnce) {
    for (const Clock& clock : kClocks) {
        SCOPED_TRACE(describe(clock));
        Rig rig(clock);
        rig.queue.startTransmit(std::make_unique<SilenceSource>(441000), 0.0);
        rig.device.advanceOutput(4096);
        const std::uint64_t index = rig.queue.indexSinceImageStart();

        ASSERT_TRUE(rig.queue.setTone(1750.0));
        std::vector<float> sound(2048);
        rig.device.advanceOutput(sound.size(), sound.data());
        EXPECT_GT(peak(sound, 1024), 0.6f) << "the tone is up within the first block";
        EXPECT_EQ(rig.queue.indexSinceImageStart(), index) << "the queue holds its place";

        rig.pipeline.setVolume(0.25);
        rig.device.advanceOutput(sound.size(), sound.data());
        EXPECT_NEAR(peak(sound), 0.25 * kToneAmplitude / 32768.0, 0.01);
        rig.pipeline.setVolume(1.0);

        ASSERT_TRUE(rig.queue.setTone(0.0));
        rig.device.advanceOutput(sound.size(), sound.data());
        EXPECT_EQ(peak(sound, static_cast<std::size_t>(0.006 * clock.deviceRate)), 0.0f)
            << "silence (the queued silence) 6 ms after the release";
        EXPECT_GT(rig.queue.indexSinceImageStart(), index) << "the queue goes on";
        EXPECT_LT(rig.queue.indexSinceImageStart(), index + 2048) << "where it was";
    }
}

// Stands for a renderer that cannot keep up: after `free` samples the source
// waits until it is let go.
class GateSource final : public SampleSource {
public:
    explicit GateSource(std::size_t free) : free_(free) {}
    std::size_t read(std::int16_t* out, std::size_t n) override {
        if (position_ + n > free_) {
            std::unique_lock lock(mutex_);
            waiting_ = true;
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_; });
        }
        std::fill(out, out + n, std::int16_t{8000});
        position_ += n;
        return n;
    }
    void awaitWaiting() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return waiting_; });
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

private:
    std::size_t free_;
    std::size_t position_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool waiting_ = false;
    bool open_ = false;
};

// When what was rendered ahead runs out while a transmission plays, a gap
// goes out: one break, however long it lasts.
TEST(OutputPipelineAhead, ARendererThatFallsBehindIsOneBreak) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    auto owned = std::make_unique<GateSource>(4096);
    GateSource& gate = *owned;
    queue.startTransmit(std::move(owned), 0.0);
    pipeline.prepare(kTransmitRate); // the stream starts: the renderer renders up to the gate
    gate.awaitWaiting();
    std::vector<float> block(1024);
    std::size_t heard = 0;
    for (int i = 0; i < 10; ++i) {
        pipeline.render(block.data(), block.size());
        heard += static_cast<std::size_t>(std::count_if(block.begin(), block.end(), [](float v) { return v > 0.0f; }));
    }
    EXPECT_EQ(heard, 4096u) << "everything rendered before the gate played";
    EXPECT_EQ(queue.breaks(), 1u);
    EXPECT_FALSE(queue.isDone());

    gate.open();
    pipeline.waitUntilRenderedAhead();
    pipeline.render(block.data(), block.size());
    EXPECT_GT(block[0], 0.0f) << "the transmission goes on";
    EXPECT_EQ(queue.breaks(), 1u);
    queue.stop(); // the gate source is never exhausted
    pipeline.waitUntilRenderedAhead();
}

// A sound server's device as the output sees it, block by block in the order the backend tells it:
// how much it holds, any underrun, the block. It keeps its buffer full while it plays. When the
// station is kept from running longer than the buffer lasts, the device plays all it holds, then
// its own silence; back from the stall, it asks for block after block until it holds enough to
// start again, flags every one of them as late and plays nothing meanwhile: 22 blocks, all within
// a millisecond, for a stall of 3.5 s through PulseAudio.
class StallingDevice {
public:
    static constexpr std::size_t kBlock = 1024;
    static constexpr std::size_t kHeld = 88200;    // 2 s, what the output is opened with
    static constexpr std::size_t kRestart = 22050; // what it holds again before it plays

    // says: the device tells its delay; otherwise only its stated latency (kHeld) stands in.
    StallingDevice(OutputPipeline& pipeline, bool says) : pipeline_(pipeline), says_(says) {}

    void play(double seconds) {
        topUp();
        for (auto blocks = std::lround(seconds * kTransmitRate / kBlock); blocks > 0; --blocks) {
            held_ -= kBlock;
            topUp();
        }
    }
    void stall() {
        held_ = 0;
        while (held_ < kRestart) {
            take(true);
        }
    }

private:
    void topUp() {
        while (held_ + kBlock <= kHeld) {
            take(false);
        }
    }
    void take(bool late) {
        pipeline_.waitUntilRenderedAhead();
        pipeline_.noteDeviceDelay(says_ ? held_ : kHeld);
        if (late) {
            pipeline_.noteUnderrun();
        }
        pipeline_.render(block_.data(), block_.size());
        held_ += kBlock;
    }

    OutputPipeline& pipeline_;
    bool says_;
    std::size_t held_ = 0;
    std::vector<float> block_ = std::vector<float>(kBlock);
};

// The operator is told how many breaks went out: one stall is one break however many times the
// device reports it while it refills, and stalls with sound between them are one each, however
// close together.
TEST(OutputPipelineAhead, OneStallIsOneBreakHoweverOftenTheDeviceReportsIt) {
    struct Case {
        const char* name;
        bool says;
        std::vector<double> playedBefore; // seconds the device plays before each stall
        std::uint64_t breaks;
    };
    const Case cases[] = {
        {"one stall", true, {3.0}, 1},
        {"two stalls seconds apart", true, {3.0, 3.0}, 2},
        {"a second stall as soon as the device is back", true, {3.0, 0.0}, 2},
        {"one stall, a device that states only its latency", false, {3.0}, 1},
        {"two stalls seconds apart, a device that states only its latency", false, {3.0, 3.0}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputQueue queue;
        OutputPipeline pipeline(queue);
        pipeline.prepare(kTransmitRate);
        queue.startTransmit(std::make_unique<ToneSource>(static_cast<std::size_t>(20 * kTransmitRate)), 0.0);
        StallingDevice device(pipeline, c.says);
        for (const double seconds : c.playedBefore) {
            device.play(seconds);
            device.stall();
        }
        device.play(3.0);
        EXPECT_EQ(queue.breaks(), c.breaks);
        EXPECT_FALSE(queue.isDone()) << "the transmission plays on";
        queue.stop();
        pipeline.waitUntilRenderedAhead();
    }
}

// A stream at another rate takes over mid-transmission (the device went away,
// the silent sink plays on): what was rendered for the old rate is not played
// at the wrong pitch, and counts as played, so done is not kept waiting for it.
TEST(OutputPipelineAhead, AStreamAtAnotherRateDropsWhatWasRenderedForTheOld) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend first(NullAudioBackend::Clock::Manual, 48000.0);
    ASSERT_TRUE(first.startOutput(0, pipeline));
    queue.startTransmit(std::make_unique<ToneSource>(8820), 0.0);
    first.advanceOutput(1024);
    pipeline.waitUntilRenderedAhead();
    ASSERT_FALSE(queue.isDone());
    first.stopOutput();

    NullAudioBackend second(NullAudioBackend::Clock::Manual, 44100.0);
    ASSERT_TRUE(second.startOutput(0, pipeline));
    EXPECT_TRUE(queue.isDone());
    EXPECT_EQ(queue.indexSinceImageStart(), 8820u);
    std::vector<float> sound(4096);
    second.advanceOutput(sound.size(), sound.data());
    EXPECT_EQ(peak(sound), 0.0f);
}

// A device that holds sound ahead of what it asks for plays the end of a
// transmission that much after it was handed over: done (which unkeys the
// transmitter) waits for it, and the breaks are judged for some seconds
// after it. A device that says nothing of its delay plays at once and is
// not watched.
TEST(OutputPipelineAhead, DoneWaitsForTheDevicesBufferAndJudgingForTheWatch) {
    constexpr std::size_t kSound = 8820;
    constexpr std::size_t kBlock = 1024;
    // The watches show a gap up to 5 s after it went out: judging must last
    // 6 s, stated here so that a change of the windows shows.
    const auto judge = static_cast<std::size_t>(6.0 * kTransmitRate);
    struct Case {
        const char* name;
        bool says;
        std::size_t delay; // frames the device holds ahead of each block
    };
    const Case cases[] = {
        {"a device that says nothing", false, 0},
        {"a sound server's third of a second", true, 15435},
        {"a slow device's second and a half", true, 66150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OutputQueue queue;
        OutputPipeline pipeline(queue);
        pipeline.prepare(kTransmitRate);
        queue.startTransmit(std::make_unique<ToneSource>(kSound), 0.0);
        std::vector<float> block(kBlock);
        std::size_t handed = 0;
        auto play = [&] {
            pipeline.waitUntilRenderedAhead();
            if (c.says) {
                pipeline.noteDeviceDelay(c.delay);
            }
            pipeline.render(block.data(), block.size());
            handed += kBlock;
        };
        // Up to the block whose first frame plays as the sound's last one does.
        while (handed + kBlock <= kSound + c.delay) {
            play();
            ASSERT_FALSE(queue.isDone())
                << "done with the sound's end " << kSound + c.delay - handed << " frames from the air";
            ASSERT_EQ(queue.judging(), c.says);
        }
        play();
        play();
        EXPECT_TRUE(queue.isDone()) << "the sound's end has played";
        EXPECT_EQ(queue.indexSinceImageStart(), kSound);

        while (handed + kBlock <= kSound + c.delay + judge) {
            play();
            ASSERT_EQ(queue.judging(), c.says)
                << "the sound's end was on the air for " << handed - kSound - c.delay << " frames";
        }
        play();
        play();
        EXPECT_FALSE(queue.judging())
            << "still judging " << handed - kSound - c.delay << " frames after the end";
    }
}

// The delay that holds done (and so the transmitter's key) is the device's
// word only where it can mean it; beyond that the stream's stated latency
// stands in, as where the device says nothing.
TEST(OutputPipelineAhead, ADelayNoDeviceCanMeanFallsBackToTheStatedLatency) {
    constexpr double kStated = 0.3;
    struct Case {
        const char* name;
        double delay;
        double latency;
        std::size_t frames;
    };
    const Case cases[] = {
        {"a sound server's third of a second", 0.347, kStated, 15303},
        {"no delay at all", 0.0, kStated, 0},
        {"ten seconds, the longest believed", 10.0, kStated, 441000},
        {"not said", -1.0, kStated, 13230},
        {"just beyond ten seconds", 10.01, kStated, 13230},
        {"a clock that jumped a day", 86400.0, kStated, 13230},
        {"infinite", std::numeric_limits<double>::infinity(), kStated, 13230},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), kStated, 13230},
        {"nothing believable from either", 1e9, 1e9, 0},
        {"a stated latency that is not a number", -1.0, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(framesHeldAhead(c.delay, c.latency, kTransmitRate), c.frames) << c.name;
    }
}

TEST(OutputPipeline, RefusesNonFiniteAndAbsurdPpm) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    ASSERT_TRUE(pipeline.setPpm(12.5));
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 10000.001, -10001.0, 1e300}) {
        EXPECT_FALSE(pipeline.setPpm(bad)) << bad;
        EXPECT_EQ(pipeline.ppm(), 12.5) << "unchanged after " << bad;
    }
    EXPECT_TRUE(pipeline.setPpm(10000.0));
    EXPECT_TRUE(pipeline.setPpm(-10000.0));
    EXPECT_TRUE(pipeline.setPpm(0.0));
}

TEST(OutputPipeline, PpmCorrectionStretchesTheOutputClock) {
    // +1000 ppm: the device gets 1,001 samples for every 1,000 of the queue,
    // so 441,441 device samples carry 441,000 queued samples.
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend device(NullAudioBackend::Clock::Manual);
    ASSERT_TRUE(device.startOutput(0, pipeline));
    ASSERT_TRUE(pipeline.setPpm(1000.0));
    queue.startTransmit(std::make_unique<SilenceSource>(10'000'000), 0.0);
    for (int i = 0; i < 441; ++i) {
        device.advanceOutput(1001);
    }
    // The count follows the device within a chunk; the wrong sign would be
    // ~880 samples off.
    EXPECT_NEAR(static_cast<double>(queue.indexSinceImageStart()), 441000.0, 300.0);

    ASSERT_TRUE(pipeline.setPpm(-1000.0));
    const std::uint64_t before = queue.indexSinceImageStart();
    for (int i = 0; i < 441; ++i) {
        device.advanceOutput(999);
    }
    EXPECT_NEAR(static_cast<double>(queue.indexSinceImageStart() - before), 441000.0, 300.0);
}

TEST(OutputPipeline, ADeviceAtAnotherRateGetsTheSameFrequencies) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend device(NullAudioBackend::Clock::Manual, 48000.0);
    ASSERT_TRUE(device.startOutput(0, pipeline));
    ASSERT_TRUE(queue.setTone(1000.0));
    std::vector<float> sound(48000 + 4800);
    device.advanceOutput(sound.size(), sound.data());
    // One second after the first 100 ms: 1000 Hz is 2000 crossings.
    EXPECT_NEAR(zeroCrossings(sound, 4800), 2000, 3);
    EXPECT_NEAR(*std::max_element(sound.begin() + 4800, sound.end()), kToneAmplitude / 32768.0, 0.02);
}

TEST(OutputPipeline, VolumeScalesTheOutput) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend device(NullAudioBackend::Clock::Manual);
    ASSERT_TRUE(device.startOutput(0, pipeline));
    ASSERT_TRUE(queue.setTone(1000.0));
    device.advanceOutput(4410); // past the fade-in
    struct Case {
        double volume;
        double expected;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{0.5, 0.5}, Case{0.0, 0.0}, Case{2.0, 1.0}, Case{-1.0, 0.0}}) {
        pipeline.setVolume(c.volume);
        std::vector<float> sound(4410);
        device.advanceOutput(sound.size(), sound.data());
        const float peak = *std::max_element(sound.begin(), sound.end());
        EXPECT_NEAR(peak, c.expected * kToneAmplitude / 32768.0, 0.01) << "volume " << c.volume;
    }
    pipeline.setVolume(0.25);
    pipeline.setVolume(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(pipeline.volume(), 0.25) << "a non-finite volume is ignored";
}

} // namespace
} // namespace sstv::audio
