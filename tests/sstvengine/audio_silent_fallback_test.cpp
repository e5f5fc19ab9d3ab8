// A machine that lists sound devices but has no output stream open (none
// selected, or the device refused to open) must still play the transmit queue
// out on the silent sink, or a live transmission never reports done and PTT
// stays keyed; and while nothing is to be played, no stream runs at all. Both
// clocks are driven by hand.
#include "audio/AudioEngine.h"
#include "audio/NullAudioBackend.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace sstv::audio {
namespace {

// A "picture" of a known length.
class CountSource final : public SampleSource {
public:
    explicit CountSource(std::size_t length) : length_(length) {}
    std::size_t read(std::int16_t* out, std::size_t n) override {
        const std::size_t count = std::min(n, length_ - position_);
        std::fill(out, out + count, std::int16_t{1000});
        position_ += count;
        return count;
    }

private:
    std::size_t length_;
    std::size_t position_ = 0;
};

// One input and one output device; the output stream is a hand-driven null
// stream that can be told to fail to open, or to have stopped by itself (the
// device unplugged).
class OneDeviceBackend final : public AudioBackend {
public:
    OneDeviceBackend() {
        devices_ = {{0, "USB Codec", 1, 1}};
        numberDeviceRows(devices_);
    }
    const std::vector<AudioDeviceInfo>& devices() const override { return devices_; }
    double startInput(std::int64_t, InputSink&) override { return 0.0; }
    void stopInput() override {}
    bool startOutput(std::int64_t row, OutputSource& source) override {
        stopOutput();
        pulled = &source;
        return deviceForOutputRow(row) >= 0 && !refuseToOpen && stream.startOutput(0, source);
    }
    void stopOutput() override { stream.stopOutput(); }
    std::string outputProblem() const override {
        if (refuseToOpen) {
            return "USB Codec: Device unavailable";
        }
        return gone && stream.outputRunning() ? "USB Codec stopped playing" : std::string();
    }

    bool refuseToOpen = false;
    bool gone = false;
    OutputSource* pulled = nullptr; // what the last stream opened pulls from
    NullAudioBackend stream{NullAudioBackend::Clock::Manual};

private:
    std::vector<AudioDeviceInfo> devices_;
};

class SilentFallbackTest : public ::testing::Test {
protected:
    SilentFallbackTest() {
        auto ownedBackend = std::make_unique<OneDeviceBackend>();
        auto ownedSink = std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual);
        device = ownedBackend.get();
        silent = ownedSink.get();
        engine = std::make_unique<AudioEngine>(std::move(ownedBackend), std::move(ownedSink));
    }

    OneDeviceBackend* device = nullptr;
    NullAudioBackend* silent = nullptr;
    std::unique_ptr<AudioEngine> engine;
};

constexpr std::size_t kFallbackPicture = 20000;

TEST_F(SilentFallbackTest, ALiveTransmissionEndsWhetherNoOutputWasSelectedOrItFailedToOpen) {
    struct Case {
        const char* what;
        bool tryToOpen;
    };
    for (const Case& c : {Case{"no output selected", false}, Case{"the device failed to open", true}}) {
        SCOPED_TRACE(c.what);
        if (c.tryToOpen) {
            device->refuseToOpen = true;
            EXPECT_FALSE(engine->startSoundOutput(0, 1.0));
        }
        engine->startTransmit(std::make_unique<CountSource>(kFallbackPicture), 0.0);
        EXPECT_FALSE(device->stream.outputRunning());
        ASSERT_TRUE(silent->outputRunning());
        EXPECT_EQ(silent->advanceOutput(kFallbackPicture - 1), kFallbackPicture - 1);
        EXPECT_EQ(engine->soundOutputIsDone(), 0u);
        silent->advanceOutput(1024);
        EXPECT_EQ(engine->soundOutputIsDone(), 1u);
        EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), kFallbackPicture);
    }
}

TEST_F(SilentFallbackTest, TheDeviceStreamTakesOverWhenItOpensAndHandsBackWhenItStops) {
    engine->startTransmit(std::make_unique<CountSource>(kFallbackPicture), 0.0);
    silent->advanceOutput(5000);
    ASSERT_EQ(engine->soundOutputIndexSinceImageStart(), 5000u);

    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    EXPECT_FALSE(silent->outputRunning()) << "one stream pulls the queue at a time";
    std::vector<float> heard(5000);
    ASSERT_EQ(device->stream.advanceOutput(heard.size(), heard.data()), heard.size());
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), 10000u) << "the picture goes on where it was";
    EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.0f) << "the device plays the picture";

    EXPECT_FALSE(engine->startSoundOutput(3, 1.0)) << "a row naming no device";
    EXPECT_TRUE(device->stream.outputRunning()) << "leaves the running stream alone";

    engine->stopSoundOutput();
    EXPECT_FALSE(device->stream.outputRunning());
    ASSERT_TRUE(silent->outputRunning());
    silent->advanceOutput(kFallbackPicture);
    EXPECT_EQ(engine->soundOutputIsDone(), 1u);
    EXPECT_EQ(engine->soundOutputIndexSinceImageStart(), kFallbackPicture);
}

// Before the transmitter is keyed the program asks whether a device plays,
// and why not: the sound report.
TEST_F(SilentFallbackTest, TheSoundReportSaysWhetherADevicePlaysAndWhyNot) {
    AudioEngine::SoundReport report = engine->openOutputAndReport();
    EXPECT_TRUE(report.outputUnusable);
    EXPECT_EQ(report.outputProblem, "no sound output device is chosen");

    device->refuseToOpen = true;
    EXPECT_FALSE(engine->startSoundOutput(0, 1.0));
    report = engine->openOutputAndReport();
    EXPECT_TRUE(report.outputUnusable);
    EXPECT_EQ(report.outputProblem, "USB Codec: Device unavailable");

    device->refuseToOpen = false;
    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    report = engine->openOutputAndReport();
    EXPECT_FALSE(report.outputUnusable);
    EXPECT_EQ(report.outputProblem, "");

    engine->stopSoundOutput();
    EXPECT_EQ(engine->openOutputAndReport().outputProblem, "no sound output device is chosen");
}

TEST_F(SilentFallbackTest, ADeviceThatGoesAwayIsReportedAndTheSilentSinkFinishesWhatWasQueued) {
    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    engine->startTransmit(std::make_unique<CountSource>(kFallbackPicture), 0.0);
    device->stream.advanceOutput(5000);

    device->gone = true;
    const AudioEngine::SoundReport report = engine->openOutputAndReport();
    EXPECT_TRUE(report.outputUnusable);
    EXPECT_EQ(report.outputProblem, "USB Codec stopped playing");
    ASSERT_TRUE(silent->outputRunning()) << "what is queued still comes to its end";
    silent->advanceOutput(kFallbackPicture);
    EXPECT_EQ(engine->soundOutputIsDone(), 1u);
}

// An idle station's output wakes no sound thread: a stream runs only while it has something to
// play, and sleeps at a status poll once the queue has been quiet long enough that the device's
// buffer can hold nothing but silence. Each kind of sending wakes it, the chosen device's stream or,
// without one, the silent sink's.
TEST_F(SilentFallbackTest, AnOutputStreamRunsOnlyWhileItHasSomethingToPlay) {
    constexpr std::size_t kQuiet = AudioEngine::kQuietBeforeSleep;
    struct Case {
        const char* what;
        std::function<void(AudioEngine&)> send;
        std::function<void(AudioEngine&)> end; // after a while of sending
    };
    const Case cases[] = {
        // No pause after the picture: one with nothing after it plays on past done (silence), and
        // the quiet before the stream sleeps counts from its end.
        {"picture", [](AudioEngine& e) { e.startTransmit(std::make_unique<CountSource>(kFallbackPicture), 0.0); },
         [](AudioEngine&) {}},
        {"CW", [](AudioEngine& e) { e.queueCw(800, 30, 3, "TTT"); }, [](AudioEngine&) {}},
        {"tone", [](AudioEngine& e) { ASSERT_TRUE(e.setToneFrequency(1750.0)); },
         [](AudioEngine& e) { ASSERT_TRUE(e.setToneFrequency(0.0)); }},
    };
    for (const bool withDevice : {true, false}) {
        if (withDevice) {
            ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
        } else {
            engine->stopSoundOutput();
        }
        NullAudioBackend& stream = withDevice ? device->stream : *silent;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (withDevice ? " on the device" : " on the silent sink"));
            // Quiet from before: the stream sleeps at the first poll after the quiet time.
            stream.advanceOutput(kQuiet);
            engine->soundOutputIsDone();
            ASSERT_FALSE(engine->outputAwake());
            ASSERT_FALSE(device->stream.outputRunning());
            ASSERT_FALSE(silent->outputRunning());

            c.send(*engine);
            ASSERT_TRUE(stream.outputRunning()) << "sending wakes the stream at once";
            std::vector<float> heard(20000);
            ASSERT_EQ(stream.advanceOutput(heard.size(), heard.data()), heard.size());
            EXPECT_GT(*std::max_element(heard.begin(), heard.end()), 0.0f);
            c.end(*engine);
            int blocks = 0;
            do {
                stream.advanceOutput(4410);
            } while (engine->soundOutputIsDone() == 0 && ++blocks < 200);
            ASSERT_EQ(engine->soundOutputIsDone(), 1u);
            if (withDevice && std::string(c.what) == "tone") {
                // Released by hand, the tone goes with the device's stream at once, and nothing
                // opens it again until there is something to play.
                EXPECT_FALSE(stream.outputRunning());
                EXPECT_FALSE(engine->outputAwake());
                continue;
            }

            // The last of it may still be in the device's buffer: the stream plays on. (Done was
            // seen within a block of 4410 samples after the last sound.)
            stream.advanceOutput(kQuiet - 2 * 4410);
            engine->soundOutputIsDone();
            EXPECT_TRUE(stream.outputRunning());
            stream.advanceOutput(2 * 4410);
            engine->soundOutputIsDone();
            EXPECT_FALSE(stream.outputRunning());
        }
    }
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 0u);
}

// The tone released goes with the device's stream, cut off at full strength; the stream the next
// sound report opens must not fade it out again after its settling silence.
TEST_F(SilentFallbackTest, AToneReleasedDoesNotSoundAgainWhenTheDeviceReopens) {
    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    ASSERT_TRUE(engine->setToneFrequency(1750.0));
    std::vector<float> tone(4410);
    ASSERT_EQ(device->stream.advanceOutput(tone.size(), tone.data()), tone.size());
    ASSERT_GT(*std::max_element(tone.begin(), tone.end()), 0.5f);
    ASSERT_TRUE(engine->setToneFrequency(0.0));
    ASSERT_FALSE(device->stream.outputRunning()) << "dropped with what the device held";

    EXPECT_FALSE(engine->openOutputAndReport().outputUnusable);
    ASSERT_TRUE(device->stream.outputRunning());
    std::vector<float> after(44100);
    ASSERT_EQ(device->stream.advanceOutput(after.size(), after.data()), after.size());
    const auto [low, high] = std::minmax_element(after.begin(), after.end());
    EXPECT_EQ(*low, 0.0f);
    EXPECT_EQ(*high, 0.0f);
}

// Before the transmitter is keyed the device's own answer counts: a sleeping stream is opened to
// give it, so a device that went away meanwhile is reported instead of being trusted.
TEST_F(SilentFallbackTest, TheSoundReportOpensASleepingDeviceToAnswerForIt) {
    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    device->stream.advanceOutput(AudioEngine::kQuietBeforeSleep);
    engine->soundOutputIsDone();
    ASSERT_FALSE(device->stream.outputRunning());

    EXPECT_FALSE(engine->openOutputAndReport().outputUnusable);
    EXPECT_TRUE(device->stream.outputRunning());
    device->stream.advanceOutput(AudioEngine::kQuietBeforeSleep);
    engine->soundOutputIsDone();
    ASSERT_FALSE(device->stream.outputRunning());

    device->refuseToOpen = true;
    const AudioEngine::SoundReport report = engine->openOutputAndReport();
    EXPECT_TRUE(report.outputUnusable);
    EXPECT_EQ(report.outputProblem, "USB Codec: Device unavailable");
    EXPECT_FALSE(silent->outputRunning()) << "nothing is queued to play";
}

TEST(AudioEngineNoDevices, TheSoundReportSaysNoOutputDeviceWasFound) {
    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual),
                       std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    const AudioEngine::SoundReport report = engine.openOutputAndReport();
    EXPECT_TRUE(report.outputUnusable);
    EXPECT_EQ(report.outputProblem, "no sound output device was found");
}

// The device's underruns are breaks only while something was playing: idle
// silence that arrives late harms nothing. Reported again before the device
// has played on, an underrun is the same stall; once it has played on, the
// next is a break of its own.
TEST_F(SilentFallbackTest, UnderrunsCountAsBreaksOnlyWhileQueuedSoundOrTheTonePlays) {
    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    OutputSource& output = *device->pulled;
    device->stream.advanceOutput(1000);
    output.noteUnderrun(); // idle
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 0u);

    engine->startTransmit(std::make_unique<CountSource>(kFallbackPicture), 0.0);
    device->stream.advanceOutput(1000);
    output.noteUnderrun();
    output.noteUnderrun();
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 1u) << "nothing played between the two reports";
    device->stream.advanceOutput(6000);
    output.noteUnderrun();
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 2u)
        << "another stall after 6000 frames of the picture";

    device->stream.advanceOutput(kFallbackPicture);
    ASSERT_EQ(engine->soundOutputIsDone(), 1u);
    output.noteUnderrun(); // idle again
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 2u);

    engine->setToneFrequency(1750.0);
    device->stream.advanceOutput(1000);
    output.noteUnderrun();
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 3u);
}

// A gap the device did not report is seen some time after it went out: it is a break when queued
// sound played within that time, so a gap at the very end of a picture is not passed over because
// the picture has ended by the time the gap is seen.
TEST_F(SilentFallbackTest, AGapSeenLateIsABreakWhenQueuedSoundPlayedWithinItsReach) {
    ASSERT_TRUE(engine->startSoundOutput(0, 1.0));
    OutputSource& output = *device->pulled;
    device->stream.advanceOutput(5000);
    output.noteGapSeenLate(44100); // nothing has played on this stream yet
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 0u);

    engine->startTransmit(std::make_unique<CountSource>(kFallbackPicture), 0.0);
    device->stream.advanceOutput(1000);
    output.noteGapSeenLate(10);
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 1u) << "while the picture plays";

    device->stream.advanceOutput(kFallbackPicture - 1000 + 3000);
    ASSERT_EQ(engine->soundOutputIsDone(), 1u);
    output.noteGapSeenLate(4000); // 3000 frames of quiet since the picture ended
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 2u) << "the gap may have hit the picture's end";
    output.noteGapSeenLate(2000);
    EXPECT_EQ(engine->openOutputAndReport().outputBreaks, 2u) << "only idle silence went out in its reach";
}

} // namespace
} // namespace sstv::audio
