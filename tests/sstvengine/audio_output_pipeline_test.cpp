// From the queue to the device: clock correction, device rate and volume.
#include "audio/NullAudioBackend.h"
#include "audio/OutputPipeline.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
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
    // The resampler reads up to one block ahead of what it has delivered;
    // the wrong sign would be ~880 samples off.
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
