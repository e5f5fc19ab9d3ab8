// The live transmit queue on the null backend's hand-driven clock: what it
// plays, in which order, and the two counters the status record reports.
#include "audio/AudioEngine.h"
#include "audio/CwSource.h"
#include "audio/NullAudioBackend.h"

#include <algorithm>
#include <atomic>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace sstv::audio {
namespace {

// Stands for the modem's lead-in + VIS + picture: a known pattern of a
// known length, so the output can be checked sample by sample.
class PatternSource final : public SampleSource {
public:
    explicit PatternSource(std::size_t length, std::int16_t base = 1000) : length_(length), base_(base) {}
    static std::int16_t valueAt(std::size_t i, std::int16_t base) {
        return static_cast<std::int16_t>(base + i % 97);
    }
    std::size_t read(std::int16_t* out, std::size_t n) override {
        const std::size_t count = std::min(n, length_ - position_);
        for (std::size_t i = 0; i < count; ++i) {
            out[i] = valueAt(position_ + i, base_);
        }
        position_ += count;
        return count;
    }

private:
    std::size_t length_;
    std::int16_t base_;
    std::size_t position_ = 0;
};

std::int16_t toSample(float value) {
    return static_cast<std::int16_t>(std::lround(value * 32768.0f));
}

class TransmitQueueTest : public ::testing::Test {
protected:
    TransmitQueueTest() {
        // No output devices: the silent sink plays the queue, on a clock
        // driven by hand.
        auto sink = std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual);
        clock = sink.get();
        engine = std::make_unique<AudioEngine>(
            std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual), std::move(sink));
    }

    // Advances the device clock and returns what it played, as samples.
    std::vector<std::int16_t> play(std::size_t frames) {
        std::vector<float> out(frames);
        EXPECT_EQ(clock->advanceOutput(frames, out.data()), frames);
        std::vector<std::int16_t> samples(frames);
        std::transform(out.begin(), out.end(), samples.begin(), toSample);
        return samples;
    }

    NullAudioBackend* clock = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

// Lead-in (0.5 s) + VIS (910 ms) + a short "picture".
constexpr std::size_t kPicture = 22050 + 40131 + 5000;
constexpr double kPause = 2.5;
constexpr std::size_t kPauseSamples = 110250;

TEST_F(TransmitQueueTest, CountsFromTheLeadInAndIsDoneOnlyAfterEverythingQueuedHasPlayed) {
    EXPECT_EQ(engine->soundOutputIsDone(), 0u) << "nothing was ever queued";
    // Longer than the renderer works ahead: the CW below is queued before it reaches the pause,
    // as the call sign is queued right after a picture.
    constexpr std::size_t kLongPicture = kPicture + 3 * 44100;
    engine->startTransmit(std::make_unique<PatternSource>(kLongPicture), kPause);
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 0u);
    EXPECT_EQ(engine->soundOutputIsDone(), 0u);

    const std::vector<std::int16_t> first = play(1000);
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 1000u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], PatternSource::valueAt(i, 1000)) << "sample " << i;
    }

    // CW queued while the picture plays comes after the pause.
    engine->queueCw(800, 20, 1, "E");
    const std::uint64_t cwSamples = CwSource("E", {800, 20}).totalSamples();
    const std::size_t total = kLongPicture + kPauseSamples + cwSamples;

    const std::vector<std::int16_t> rest = play(total - 1000 - 1);
    EXPECT_EQ(engine->soundOutputIsDone(), 0u) << "one sample of the CW is still to play";
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), total - 1);
    // The pause is silent and the CW follows it.
    const std::size_t pauseStart = kLongPicture - 1000;
    EXPECT_EQ(rest[pauseStart - 1], PatternSource::valueAt(kLongPicture - 1, 1000));
    for (std::size_t i = pauseStart; i < pauseStart + kPauseSamples; ++i) {
        ASSERT_EQ(rest[i], 0) << "pause sample " << i - pauseStart;
    }
    EXPECT_NE(*std::max_element(rest.begin() + pauseStart + kPauseSamples, rest.end()), 0);

    play(1024); // the last sample, then the queue notices it is empty
    EXPECT_EQ(engine->soundOutputIsDone(), 1u);
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), total) << "idle silence is not counted";
}

TEST_F(TransmitQueueTest, APauseWithNothingQueuedAfterItIsNotPlayed) {
    // Without a call sign to follow, the pause would only keep the transmitter keyed on silence.
    engine->startTransmit(std::make_unique<PatternSource>(kPicture), kPause);
    play(kPicture - 1);
    EXPECT_EQ(engine->soundOutputIsDone(), 0u) << "one sample of the picture is still to play";
    play(1024);
    EXPECT_EQ(engine->soundOutputIsDone(), 1u) << "done with the picture's end";
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), kPicture) << "the pause is not sound";

    // CW queued after the picture has ended still keeps the pause's distance from it.
    engine->queueCw(800, 20, 1, "E");
    EXPECT_EQ(engine->soundOutputIsDone(), 0u);
    const std::vector<std::int16_t> pause = play(kPauseSamples - 1024 - 1);
    EXPECT_TRUE(std::all_of(pause.begin(), pause.end(), [](std::int16_t s) { return s == 0; }));
    const std::vector<std::int16_t> cw = play(4000);
    EXPECT_NE(*std::max_element(cw.begin(), cw.end()), 0);
}

TEST_F(TransmitQueueTest, ANewStartOrCwCallResetsTheCountersBeforeReturning) {
    engine->startTransmit(std::make_unique<PatternSource>(5000), 0.0);
    play(8000);
    ASSERT_EQ(engine->soundOutputIsDone(), 1u);
    ASSERT_EQ(engine->soundOutputIndexSinceImageStart(), 5000u);

    engine->queueCw(800, 20, 2, "TT");
    EXPECT_EQ(engine->soundOutputIsDone(), 0u) << "a CW call clears done at once";
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 5000u) << "CW does not restart the image count";

    engine->startTransmit(std::make_unique<PatternSource>(3000, 2000), 0.0);
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 0u) << "a start restarts the count at once";
    EXPECT_EQ(engine->soundOutputIsDone(), 0u);

    // The restart dropped the queued CW: the new picture plays at once.
    const std::vector<std::int16_t> out = play(100);
    EXPECT_EQ(out[0], PatternSource::valueAt(0, 2000));
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 100u);
}

TEST_F(TransmitQueueTest, EmptyCwTextStillEndsInDone) {
    engine->queueCw(800, 20, 0, "");
    EXPECT_EQ(engine->soundOutputIsDone(), 0u);
    play(256);
    EXPECT_EQ(engine->soundOutputIsDone(), 1u);
}

TEST_F(TransmitQueueTest, StopSilencesAtOnceAndReportsDone) {
    engine->startTransmit(std::make_unique<PatternSource>(kPicture), 2.0);
    engine->queueCw(800, 20, 3, "CQ ");
    play(4096);
    engine->stopTransmit();
    EXPECT_EQ(engine->soundOutputIsDone(), 1u) << "done before the output thread has even run";
    const std::vector<std::int16_t> after = play(4096);
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](std::int16_t s) { return s == 0; }));
    EXPECT_EQ(engine->soundOutputIsDone(), 1u);
}

TEST_F(TransmitQueueTest, ToneHoldsTheQueueAndEndsWithoutAClick) {
    engine->startTransmit(std::make_unique<PatternSource>(10000), 0.0);
    play(2000);
    ASSERT_TRUE(engine->setToneFrequency(1750.0));
    const std::vector<std::int16_t> tone = play(44100);
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 2000u) << "the queue holds while the tone sounds";
    EXPECT_LT(std::abs(tone[0]), 200) << "the tone starts from silence";
    // 1750 Hz: about 3500 zero crossings in one second.
    int crossings = 0;
    for (std::size_t i = 1; i < tone.size(); ++i) {
        crossings += (tone[i - 1] < 0) != (tone[i] < 0) ? 1 : 0;
    }
    EXPECT_NEAR(crossings, 3500, 4);

    EXPECT_FALSE(engine->setToneFrequency(std::nan(""))) << "refused";
    EXPECT_FALSE(engine->setToneFrequency(-5.0)) << "refused";
    ASSERT_TRUE(engine->setToneFrequency(0.0));
    const std::vector<std::int16_t> off = play(1024);
    // The tone fades over 5 ms instead of stopping dead: no step larger than
    // a full-amplitude 1750 Hz sine makes.
    const double maxStep = kToneAmplitude * 2.0 * std::acos(-1.0) * 1750.0 / 44100.0 * 1.05;
    std::int16_t previous = tone.back();
    for (std::size_t i = 0; i < off.size(); ++i) {
        ASSERT_LE(std::abs(off[i] - previous), maxStep) << "step at " << i;
        previous = off[i];
    }
    play(1024);
    EXPECT_GT(engine->soundOutputIndexSinceImageStart(), 2000u) << "the queue resumes after the tone";
}

// A picture that says when it is first read.
class WatchedSource final : public SampleSource {
public:
    explicit WatchedSource(std::size_t length) : length_(length) {}
    std::size_t read(std::int16_t* out, std::size_t n) override {
        const std::size_t count = std::min(n, length_ - position_);
        std::fill(out, out + count, std::int16_t{1000});
        position_ += count;
        {
            std::lock_guard lock(mutex_);
            read_ = true;
        }
        changed_.notify_all();
        return count;
    }
    // False only if nothing reads it for far longer than any thread takes to wake.
    bool waitUntilRead() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [&] { return read_; });
    }

private:
    std::size_t length_;
    std::size_t position_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool read_ = false;
};

// A sound server's device asks for half a second in blocks that come within a millisecond. Were a
// transmission rendered only once the first of them came, the rest would find it begun and not yet
// rendered, and play a gap at its start. It is rendered as it is queued, also on a stream that
// already runs and has not asked for anything since.
TEST_F(TransmitQueueTest, WhatIsQueuedIsRenderedBeforeTheDeviceAsksForIt) {
    engine->startTransmit(std::make_unique<PatternSource>(1000), 0.0);
    play(4096);
    ASSERT_EQ(engine->soundOutputIsDone(), 1u);
    ASSERT_TRUE(clock->outputRunning());

    auto owned = std::make_unique<WatchedSource>(kPicture);
    WatchedSource& picture = *owned;
    engine->startTransmit(std::move(owned), 0.0);
    EXPECT_TRUE(picture.waitUntilRead()) << "nothing was rendered before the device asked";
}

// A stream that has just started may lose its first moments on the way: they are held silent, and
// what was queued plays whole after them, counted from its own first sample.
TEST(TransmitQueueHold, AFreshStreamsFirstSamplesAreSilenceAndTheQueueWaitsForThem) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend device(NullAudioBackend::Clock::Manual);
    ASSERT_TRUE(device.startOutput(0, pipeline));
    pipeline.holdFor(1500);
    queue.startTransmit(std::make_unique<PatternSource>(3000), 0.0);
    std::vector<float> block(1024);
    device.advanceOutput(block.size(), block.data());
    EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](float v) { return v == 0.0f; }));
    pipeline.noteUnderrun();
    EXPECT_EQ(queue.breaks(), 0u) << "only the settling silence was late";
    EXPECT_EQ(queue.indexSinceImageStart(), 0u);
    EXPECT_TRUE(queue.hasWork());

    device.advanceOutput(block.size(), block.data());
    for (std::size_t i = 0; i < 476; ++i) {
        ASSERT_EQ(block[i], 0.0f) << i;
    }
    EXPECT_EQ(toSample(block[476]), PatternSource::valueAt(0, 1000));
    EXPECT_EQ(queue.indexSinceImageStart(), 1024u - 476u);
    pipeline.noteUnderrun();
    EXPECT_EQ(queue.breaks(), 1u);
}

TEST(TransmitQueueRealTime, QueuedSoundFinishesWithoutAnyOutputDevice) {
    // The null backend on its own clock stands in for a machine without sound
    // devices: what is queued still plays out, so done arrives.
    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::RealTime));
    engine.startTransmit(std::make_unique<PatternSource>(4410), 0.0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (engine.soundOutputIsDone() == 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(engine.soundOutputIsDone(), 1u);
    EXPECT_EQ(engine.soundOutputIndexSinceImageStart(), 4410u);
}

TEST(TransmitQueueThreads, ControlCallsRaceTheRendererAndTheDeviceSafely) {
    // The control thread queues, restarts and stops while the renderer renders
    // ahead and a device thread plays as fast as it can. Every start must
    // restart the count (it can never show more than the device played since
    // the call) and clear done; the last transmission must still play out to
    // done, counted whole.
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    pipeline.prepare(kTransmitRate);
    std::atomic<bool> running{true};
    std::atomic<std::uint64_t> played{0};
    std::thread device([&] {
        std::vector<float> block(64);
        while (running.load()) {
            pipeline.render(block.data(), block.size());
            played.fetch_add(block.size());
        }
    });
    const auto waitFor = [](auto condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        return condition();
    };
    for (int round = 0; round < 500; ++round) {
        ASSERT_TRUE(waitFor([&] { return queue.indexSinceImageStart() >= 1000 || round == 0; }));
        const std::uint64_t before = played.load();
        queue.startTransmit(std::make_unique<PatternSource>(10'000'000), 0.0);
        const std::uint64_t index = queue.indexSinceImageStart();
        ASSERT_LE(index, played.load() - before + 64) << "round " << round;
        ASSERT_FALSE(queue.isDone());
        queue.append(std::make_unique<PatternSource>(300));
        if (round % 3 == 0) {
            queue.stop();
            ASSERT_TRUE(queue.isDone());
            queue.startTransmit(std::make_unique<PatternSource>(10'000'000), 0.0);
        }
        queue.collectFinished();
    }
    queue.startTransmit(std::make_unique<PatternSource>(500), 0.0);
    EXPECT_TRUE(waitFor([&] { return queue.isDone(); }));
    running.store(false);
    device.join();
    EXPECT_EQ(queue.indexSinceImageStart(), 500u);
}

TEST(TransmitQueueThreads, AReaderThatSeesJudgingEndSeesEveryBreakFoundBeforeIt) {
    // The device's thread counts a break and then lets judging fall, while the
    // control thread polls: whenever a poll sees judging over, the break must
    // be in its count, or a broken sound passes as clean. In each round the
    // reader reads as fast as it can while the device counts and drops the
    // flag a little later each time, so the reader's two reads straddle the
    // device's two writes now and then; read in the wrong order, a fifth of
    // the 2,000 rounds lost their break, on an idle machine and on one whose
    // cores were all taken alike.
    // The threads hand each round over by blocking, not by spinning, and the
    // rounds are few: on a machine whose cores are all taken each hand-over
    // waits for the scheduler's turn, and 100,000 rounds took over ten minutes.
    OutputQueue queue;
    constexpr std::uint64_t kRounds = 2'000;
    std::atomic<std::uint64_t> go{0};       // the reader asks for this round
    std::atomic<std::uint64_t> armed{0};    // the device is judging in this round
    std::atomic<std::uint64_t> watching{0}; // the reader polls in this round
    auto waitFor = [](std::atomic<std::uint64_t>& step, std::uint64_t round) {
        for (std::uint64_t now = step.load(std::memory_order_acquire); now != round;
             now = step.load(std::memory_order_acquire)) {
            step.wait(now, std::memory_order_acquire);
        }
    };
    auto announce = [](std::atomic<std::uint64_t>& step, std::uint64_t round) {
        step.store(round, std::memory_order_release);
        step.notify_one();
    };
    std::thread device([&] {
        for (std::uint64_t round = 1; round <= kRounds; ++round) {
            waitFor(go, round);
            queue.publishJudging(true);
            announce(armed, round);
            waitFor(watching, round);
            for (std::uint64_t wait = round % 64; wait > 0; --wait) {
                static_cast<void>(go.load(std::memory_order_relaxed));
            }
            queue.countBreak();
            queue.publishJudging(false);
        }
    });
    std::uint64_t missed = 0;
    for (std::uint64_t round = 1; round <= kRounds; ++round) {
        announce(go, round);
        waitFor(armed, round);
        announce(watching, round);
        OutputQueue::JudgedBreaks seen = queue.judgedBreaks();
        while (seen.judging) {
            seen = queue.judgedBreaks();
        }
        missed += seen.breaks < round ? 1 : 0;
    }
    device.join();
    EXPECT_EQ(missed, 0u) << "polls that saw judging over without the break found before it, of " << kRounds;
}

} // namespace
} // namespace sstv::audio
