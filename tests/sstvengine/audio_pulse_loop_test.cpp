// The PortAudio backend against a real sound server: a PulseAudio daemon of
// the test's own with a null sink. The engine plays through PortAudio into
// the sink and records the sink's monitor as its sound input, so the sound
// goes all the way through a sound system without any sound card.
//
// Skips, saying why, when PulseAudio or its ALSA plugin is not installed or
// the daemon cannot start; tools/install-deps.sh installs both.
#include "audio/AudioEngine.h"
#include "audio/PortAudioBackend.h"
#include "sstvengine/audio_pulse_daemon.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace sstv::audio {
namespace {

using test_support::pinAlsaPlugins;
using test_support::PulseDaemon;

// Two tones one after the other: 0.8 s at 1200 Hz, then 0.8 s at 2300 Hz.
class TwoTones final : public SampleSource {
public:
    static constexpr std::size_t kEach = 35280;
    std::size_t read(std::int16_t* out, std::size_t n) override {
        const std::size_t count = std::min(n, 2 * kEach - position_);
        for (std::size_t i = 0; i < count; ++i, ++position_) {
            const double hz = position_ < kEach ? 1200.0 : 2300.0;
            phase_ += 2.0 * std::acos(-1.0) * hz / 44100.0;
            out[i] = static_cast<std::int16_t>(std::lround(16000.0 * std::sin(phase_)));
        }
        return count;
    }

private:
    std::size_t position_ = 0;
    double phase_ = 0.0;
};

TEST(PulseAudioLoop, SoundPlayedThroughPortAudioComesBackFromTheSinkMonitor) {
    PulseDaemon daemon;
    if (const std::string why = daemon.start(); !why.empty()) {
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    }
    pinAlsaPlugins();
    std::unique_ptr<PortAudioBackend> backend = PortAudioBackend::create();
    ASSERT_NE(backend, nullptr) << "PortAudio failed to initialise";
    std::int64_t inputRow = -1;
    std::int64_t outputRow = -1;
    for (const AudioDeviceInfo& device : backend->devices()) {
        if (device.name == "pulse" && device.inputRow != kNoRow && device.outputRow != kNoRow) {
            inputRow = device.inputRow;
            outputRow = device.outputRow;
        }
    }
    if (inputRow < 0) {
        GTEST_SKIP()
            << "PortAudio lists no \"pulse\" device: the ALSA PulseAudio plugin (libasound2-plugins) "
               "is missing";
    }

    AudioEngine engine(std::move(backend));
    ASSERT_TRUE(engine.startSoundInput(inputRow));
    ASSERT_TRUE(engine.startSoundOutput(outputRow, 1.0));

    // This thread plays the decoder: it takes the received sound as it comes.
    // The recording has to be running before anything is sent, or the start
    // of the first tone is lost to the input's own start-up. Meanwhile the
    // output stream, with nothing to play, goes to sleep (polled as the
    // status poll does): the transmission wakes it again.
    std::vector<std::int16_t> received;
    double rate = 0.0;
    std::vector<std::int16_t> block(4096);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline &&
           (rate == 0.0 || received.size() < rate / 4 || engine.outputAwake())) {
        const std::size_t got = engine.readInput(block.data(), block.size(), rate);
        received.insert(received.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        engine.soundOutputIsDone();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(received.size(), 0u) << "no sound arrived from the sink's monitor";
    ASSERT_FALSE(engine.outputAwake()) << "the output stream kept playing silence";
    engine.startTransmit(std::make_unique<TwoTones>(), 0.2);
    const std::size_t heardBefore = received.size();
    bool sawLevel = false;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::size_t got = engine.readInput(block.data(), block.size(), rate);
        received.insert(received.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        sawLevel = sawLevel || engine.currentInputVolume() > 8000;
        if (engine.soundOutputIsDone() != 0 && received.size() - heardBefore > 3 * rate) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    engine.stopSoundOutput();
    engine.stopSoundInput();
    ASSERT_EQ(engine.soundOutputIsDone(), 1u) << "the transmission never finished";
    EXPECT_EQ(engine.soundOutputIndexSinceImageStart(), 2 * TwoTones::kEach + 8820);
    EXPECT_TRUE(sawLevel) << "the level meter never saw the loud part";
    ASSERT_GT(rate, 0.0);

    // Measure the frequency in 50 ms windows: the 1200 Hz stretch must come
    // first, then the 2300 Hz one, each about 0.8 s long.
    const auto window = static_cast<std::size_t>(rate / 20.0);
    std::vector<double> frequencies;
    for (std::size_t start = 0; start + window <= received.size(); start += window) {
        int crossings = 0;
        int peak = 0;
        for (std::size_t i = start + 1; i < start + window; ++i) {
            crossings += (received[i - 1] < 0) != (received[i] < 0) ? 1 : 0;
            peak = std::max(peak, std::abs(static_cast<int>(received[i])));
        }
        frequencies.push_back(peak > 2000 ? crossings / 2.0 * 20.0 : 0.0);
    }
    std::size_t low = 0;
    std::size_t high = 0;
    std::size_t firstHigh = frequencies.size();
    std::size_t lastLow = 0;
    for (std::size_t w = 0; w < frequencies.size(); ++w) {
        if (std::abs(frequencies[w] - 1200.0) < 40.0) {
            ++low;
            lastLow = w;
        } else if (std::abs(frequencies[w] - 2300.0) < 40.0) {
            ++high;
            firstHigh = std::min(firstHigh, w);
        }
    }
    std::string trace;
    for (double f : frequencies) {
        trace += std::to_string(static_cast<int>(f)) + " ";
    }
    SCOPED_TRACE(trace);
    // A broken tone is told apart: a gap the engine counted, one the sound server logged, or neither.
    const AudioEngine::SoundReport report = engine.soundReport();
    SCOPED_TRACE("breaks: " + std::to_string(report.outputBreaks) + " in the sound output, " +
                 std::to_string(report.inputBreaks) + " in the sound input; " + daemon.streamTimingLog());
    // 0.8 s is 16 windows; the two at each tone's edges may straddle, and a
    // machine busy with other tests can cost the sound server one underrun
    // (a window or two of broken tone) without anything being wrong here.
    EXPECT_GE(low, 12u);
    EXPECT_LE(low, 16u);
    EXPECT_GE(high, 12u);
    EXPECT_LE(high, 16u);
    EXPECT_LT(lastLow, firstHigh) << "the tones came back in their order";
}

} // namespace
} // namespace sstv::audio
