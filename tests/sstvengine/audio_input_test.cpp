// Received sound on its way to the decoder: gain, level, the lock-free
// buffers, and the per-row gain and source switching of the engine.
#include "audio/AudioEngine.h"
#include "audio/InputChain.h"
#include "audio/SampleHistory.h"
#include "audio/SpscRing.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace sstv::audio {
namespace {

std::vector<std::int16_t> sine(double rate, double hz, double amplitude, std::size_t n) {
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2.0 * std::acos(-1.0) * hz * i / rate)));
    }
    return samples;
}

TEST(InputChain, LevelIsThePeakOfTheLastTenthOfASecond) {
    // The meter's clock, stepped by the test: nothing here depends on how fast it runs.
    std::chrono::nanoseconds now{0};
    InputChain chain(1.0, 48000.0, [&] { return now; });
    chain.prepare(48000.0);
    EXPECT_EQ(chain.level(), 0);
    const auto loud = sine(48000, 1000, 20000, 4800);
    chain.consumeInput(loud.data(), loud.size());
    EXPECT_NEAR(chain.level(), 20000, 5);
    // After 100 ms of quieter sound the loud part has left the window, however soon it came.
    const auto quiet = sine(48000, 1000, 3000, 4800);
    chain.consumeInput(quiet.data(), quiet.size());
    EXPECT_NEAR(chain.level(), 3000, 5);
    const std::int16_t extreme[] = {-32768};
    chain.consumeInput(extreme, 1);
    EXPECT_EQ(chain.level(), 32767) << "the level never exceeds 32767";
    // A source that stops sending does not leave the bar standing.
    now += std::chrono::milliseconds(250);
    EXPECT_EQ(chain.level(), 32767) << "a quarter of a second is not yet silence";
    now += std::chrono::milliseconds(1);
    EXPECT_EQ(chain.level(), 0);
    // A new stream starts from silence, even with the old one's last sound not yet read.
    chain.consumeInput(extreme, 1);
    chain.prepare(48000.0);
    EXPECT_EQ(chain.level(), 0);
    // A reading that comes late still shows the sound that arrived since the one before.
    chain.consumeInput(loud.data(), loud.size());
    now += std::chrono::seconds(2);
    EXPECT_NEAR(chain.level(), 20000, 5);
    EXPECT_EQ(chain.level(), 0) << "and the next one finds the source silent";
}

TEST(InputChain, ALevelDeliveredInLongBlocksNeverReadsZeroBetweenThem) {
    // A sound server hands input over in blocks; the bar is read every 250 ms.
    // A steady signal must show at every reading, however the readings fall
    // between the blocks, and a source that stops still drops to zero.
    struct Case {
        const char* name;
        int blockMs;
    };
    const Case cases[] = {{"a fifth of a second", 186}, {"half a second", 500}, {"0.7 s", 700}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::chrono::nanoseconds now{0};
        InputChain chain(20.0, 48000.0, [&] { return now; });
        chain.prepare(48000.0, c.blockMs / 1000.0);
        const auto block = sine(48000, 1000, 20000, static_cast<std::size_t>(48 * c.blockMs));
        std::chrono::milliseconds nextBlock{0};
        std::chrono::milliseconds read{7};
        for (int reading = 0; reading < 40; ++reading, read += std::chrono::milliseconds(250)) {
            while (nextBlock <= read) {
                now = nextBlock;
                chain.consumeInput(block.data(), block.size());
                nextBlock += std::chrono::milliseconds(c.blockMs);
            }
            now = read;
            ASSERT_NEAR(chain.level(), 20000, 5) << "reading at " << read.count() << " ms";
        }
        // The source stops: nothing after its last block.
        now = nextBlock + std::chrono::milliseconds(251);
        EXPECT_EQ(chain.level(), 0) << "a block's time and a quarter second after the last sound";
    }
}

TEST(InputChain, GainScalesWhatTheDecoderMeterAndSpectrumSee) {
    InputChain chain(1.0, 48000.0);
    chain.prepare(44100.0);
    chain.setGain(0.5);
    const auto samples = sine(44100, 1000, 20000, 4410);
    chain.consumeInput(samples.data(), samples.size());
    EXPECT_NEAR(chain.level(), 10000, 5);
    std::vector<std::int16_t> out(samples.size());
    ASSERT_EQ(chain.read(out.data(), out.size()), samples.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_NEAR(out[i], samples[i] * 0.5, 1.0);
    }
    chain.setGain(7.0);
    EXPECT_EQ(chain.gain(), 1.0f) << "clamped";
    chain.setGain(std::nan(""));
    EXPECT_EQ(chain.gain(), 1.0f) << "ignored";
}

TEST(InputChain, ABurstBeyondTheRingIsCountedNotCorrupting) {
    InputChain chain(0.1, 10000.0); // 1,000 samples, rounded up to 1,024
    chain.prepare(10000.0);
    std::vector<std::int16_t> burst(3000);
    for (std::size_t i = 0; i < burst.size(); ++i) {
        burst[i] = static_cast<std::int16_t>(i);
    }
    chain.consumeInput(burst.data(), burst.size());
    EXPECT_EQ(chain.available(), 1024u);
    EXPECT_EQ(chain.droppedSamples(), 3000u - 1024u);
    EXPECT_EQ(chain.breaks(), 1u) << "one loss, however many samples it took";
    chain.noteOverrun(); // the device lost sound too
    EXPECT_EQ(chain.breaks(), 2u);
    std::vector<std::int16_t> out(1024);
    chain.read(out.data(), out.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], static_cast<std::int16_t>(i)) << "the oldest samples are kept in order";
    }
}

TEST(SpscRing, KeepsOrderAcrossThreads) {
    SpscRing<std::int32_t> ring(1000);
    constexpr std::int32_t kCount = 2'000'000;
    std::thread producer([&] {
        std::int32_t next = 0;
        std::int32_t block[37];
        while (next < kCount) {
            const std::int32_t n = std::min<std::int32_t>(37, kCount - next);
            for (std::int32_t i = 0; i < n; ++i) {
                block[i] = next + i;
            }
            std::size_t done = 0;
            while (done < static_cast<std::size_t>(n)) {
                done += ring.write(block + done, n - done);
            }
            next += n;
        }
    });
    std::int32_t expected = 0;
    std::int32_t block[53];
    while (expected < kCount) {
        const std::size_t got = ring.read(block, 53);
        for (std::size_t i = 0; i < got; ++i) {
            ASSERT_EQ(block[i], expected++);
        }
    }
    producer.join();
}

TEST(SampleHistory, ACopyIsNeverTornWhileTheProducerWrites) {
    // The producer writes a counting sequence; every copy a reader takes must
    // be a contiguous stretch of it.
    SampleHistory history(1 << 14);
    std::atomic<bool> running{true};
    std::thread producer([&] {
        std::int16_t block[300];
        std::uint16_t next = 0;
        for (int round = 0; round < 40000 && running.load(); ++round) {
            for (auto& value : block) {
                value = static_cast<std::int16_t>(next++);
            }
            history.write(block, 300);
        }
        running.store(false);
    });
    std::vector<std::int16_t> copy(4096);
    int copies = 0;
    while (running.load()) {
        const std::size_t got = history.latest(copy.data(), copy.size());
        for (std::size_t i = 1; i < got; ++i) {
            ASSERT_EQ(static_cast<std::uint16_t>(copy[i]), static_cast<std::uint16_t>(copy[i - 1] + 1))
                << "copy " << copies << " torn at " << i;
        }
        ++copies;
    }
    producer.join();
    EXPECT_GT(copies, 0);
}

// A backend with two input devices and one output, fed by hand.
class TwoInputBackend final : public AudioBackend {
public:
    TwoInputBackend() {
        devices_ = {{0, "Line In", 2, 0}, {0, "Speakers", 0, 2}, {0, "USB Codec", 1, 1}};
        numberDeviceRows(devices_);
    }
    const std::vector<AudioDeviceInfo>& devices() const override { return devices_; }
    double startInput(std::int64_t row, InputSink& sink) override {
        if (deviceForInputRow(row) < 0) {
            return 0.0;
        }
        sink.prepare(44100.0, 0.0);
        input = &sink;
        return 44100.0;
    }
    void stopInput() override { input = nullptr; }
    bool startOutput(std::int64_t row, OutputSource&) override { return deviceForOutputRow(row) >= 0; }
    void stopOutput() override {}
    InputSink* input = nullptr;

private:
    std::vector<AudioDeviceInfo> devices_;
};

TEST(AudioEngineInput, DevicesAreNumberedAmongInputsAndAmongOutputs) {
    AudioEngine engine(std::make_unique<TwoInputBackend>());
    const auto& devices = engine.devices();
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(devices[0].inputRow, 0u);
    EXPECT_EQ(devices[0].outputRow, kNoRow);
    EXPECT_EQ(devices[1].inputRow, kNoRow);
    EXPECT_EQ(devices[1].outputRow, 0u);
    EXPECT_EQ(devices[2].inputRow, 1u);
    EXPECT_EQ(devices[2].outputRow, 1u);
    EXPECT_EQ(devices[2].id, 2u);
    EXPECT_TRUE(devices[0].variableGain);
    EXPECT_FALSE(devices[1].variableGain);
}

TEST(AudioEngineInput, GainIsKeptPerInputRow) {
    auto owned = std::make_unique<TwoInputBackend>();
    TwoInputBackend* backend = owned.get();
    AudioEngine engine(std::move(owned));
    engine.setInputGain(1, 0.25); // the USB codec, not running yet
    engine.setInputGain(5, 0.1);  // names no input: ignored
    engine.setInputGain(-1, 0.1); // ignored
    ASSERT_TRUE(engine.startSoundInput(0));
    const auto samples = sine(44100, 1000, 20000, 4410);
    backend->input->consumeInput(samples.data(), samples.size());
    EXPECT_NEAR(engine.currentInputVolume(), 20000, 5) << "row 0 keeps gain 1.0";

    ASSERT_TRUE(engine.startSoundInput(1));
    backend->input->consumeInput(samples.data(), samples.size());
    EXPECT_NEAR(engine.currentInputVolume(), 5000, 5) << "row 1 has its own gain";
    engine.setInputGain(1, 0.5); // the running row changes at once
    backend->input->consumeInput(samples.data(), samples.size());
    EXPECT_NEAR(engine.currentInputVolume(), 10000, 5);

    EXPECT_FALSE(engine.startSoundInput(2)) << "no third input";
    EXPECT_FALSE(engine.startSoundInput(-1));
}

TEST(AudioEngineInput, TheDecoderReadsOnlyTheChosenSourceAndNothingStale) {
    auto owned = std::make_unique<TwoInputBackend>();
    TwoInputBackend* backend = owned.get();
    AudioEngine engine(std::move(owned));
    ASSERT_TRUE(engine.startSoundInput(0));
    const std::vector<std::int16_t> first(1000, 111);
    backend->input->consumeInput(first.data(), first.size());

    std::vector<std::int16_t> out(4096);
    double rate = 0.0;
    ASSERT_EQ(engine.readInput(out.data(), out.size(), rate), 1000u);
    EXPECT_EQ(rate, 44100.0);
    EXPECT_EQ(out[0], 111);

    // Restarting the input drops what was buffered but not yet decoded.
    backend->input->consumeInput(first.data(), first.size());
    ASSERT_TRUE(engine.startSoundInput(0));
    const std::vector<std::int16_t> second(500, 222);
    EXPECT_EQ(engine.readInput(out.data(), out.size(), rate), 0u);
    backend->input->consumeInput(second.data(), second.size());
    ASSERT_EQ(engine.readInput(out.data(), out.size(), rate), 500u);
    EXPECT_EQ(out[0], 222);

    // While streaming, the sound input is not decoded, nor later.
    engine.setStreamingStatus(1, 24000);
    backend->input->consumeInput(second.data(), second.size());
    EXPECT_EQ(engine.readInput(out.data(), out.size(), rate), 0u);
    EXPECT_EQ(rate, 24000.0);
    engine.setStreamingStatus(0, 24000);
    EXPECT_EQ(engine.readInput(out.data(), out.size(), rate), 0u);
}

} // namespace
} // namespace sstv::audio
