// The PortAudio backend against a real sound server: a PulseAudio daemon of
// the test's own with a null sink. The engine plays through PortAudio into
// the sink and records the sink's monitor as its sound input, so the sound
// goes all the way through a sound system without any sound card.
//
// Skips, saying why, when PulseAudio or its ALSA plugin is not installed or
// the daemon cannot start; tools/install-deps.sh installs both. The measure of
// the tones heard has a table of its own, with the sound starting anywhere in
// its windows.
#include "audio/AudioEngine.h"
#include "audio/PortAudioBackend.h"
#include "modem/Modulator.h"
#include "sstvengine/audio_pulse_daemon.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace sstv::audio {
namespace {

using test_support::pinAlsaPlugins;
using test_support::PulseDaemon;

// A picture's shape with two tones for its body: half a second of silence, as
// a picture's lead-in is (a freshly opened stream may lose its first moments,
// and a picture's are silent), then 0.8 s at 1200 Hz and 0.8 s at 2300 Hz.
class TwoTones final : public SampleSource {
public:
    static constexpr std::size_t kLeadIn = static_cast<std::size_t>(kLeadInSamples);
    static constexpr std::size_t kEach = 35280;
    static constexpr std::size_t kLength = kLeadIn + 2 * kEach;
    std::size_t read(std::int16_t* out, std::size_t n) override {
        const std::size_t count = std::min(n, kLength - position_);
        for (std::size_t i = 0; i < count; ++i, ++position_) {
            if (position_ < kLeadIn) {
                out[i] = 0;
                continue;
            }
            const double hz = position_ < kLeadIn + kEach ? 1200.0 : 2300.0;
            phase_ += 2.0 * std::acos(-1.0) * hz / 44100.0;
            out[i] = static_cast<std::int16_t>(std::lround(16000.0 * std::sin(phase_)));
        }
        return count;
    }

private:
    std::size_t position_ = 0;
    double phase_ = 0.0;
};

// The two tones as heard in windows of 50 ms: how many windows held each, the
// last 1200 Hz window and the first 2300 Hz one, and every window's pitch.
struct HeardTones {
    std::size_t low = 0;
    std::size_t high = 0;
    std::size_t lastLow = 0;
    std::size_t firstHigh = 0;
    std::string pitches;
};

// Gives each 50 ms window the pitch its zero crossings count, or 0 unless the
// sound is loud in every 5 ms of it. A window in which a tone starts or stops
// holds part of the tone and silence, so its crossings can give any pitch up
// to the tone's: the 2300 Hz tone's last window read 1170 to 1230 Hz when the
// tones came back half a window off the grid, and counted as 1200 Hz heard
// after the 2300 Hz tone.
HeardTones hearTones(const std::vector<std::int16_t>& sound, double rate) {
    const auto window = static_cast<std::size_t>(rate / 20.0);
    const std::size_t part = window / 10;
    HeardTones heard;
    heard.firstHigh = sound.size();
    for (std::size_t w = 0; (w + 1) * window <= sound.size(); ++w) {
        const std::size_t start = w * window;
        bool loud = true;
        for (std::size_t p = 0; p < 10; ++p) {
            int peak = 0;
            for (std::size_t i = start + p * part; i < start + (p + 1) * part; ++i) {
                peak = std::max(peak, std::abs(static_cast<int>(sound[i])));
            }
            loud = loud && peak > 2000;
        }
        int crossings = 0;
        for (std::size_t i = start + 1; i < start + window; ++i) {
            crossings += (sound[i - 1] < 0) != (sound[i] < 0) ? 1 : 0;
        }
        const double hz = loud ? crossings / 2.0 * 20.0 : 0.0;
        heard.pitches += std::to_string(static_cast<int>(hz)) + " ";
        if (std::abs(hz - 1200.0) < 40.0) {
            ++heard.low;
            heard.lastLow = w;
        } else if (std::abs(hz - 2300.0) < 40.0) {
            ++heard.high;
            heard.firstHigh = std::min(heard.firstHigh, w);
        }
    }
    return heard;
}

// Why what was heard is not the 1200 Hz tone and then the 2300 Hz one, each
// about 0.8 s long, or nothing. 0.8 s is 16 windows, 15 when the tone
// straddles two, and a machine busy with other tests can cost the sound
// server one underrun (a window or two of broken tone) without anything being
// wrong here.
std::string toneFault(const HeardTones& heard) {
    if (heard.low < 12 || heard.low > 16 || heard.high < 12 || heard.high > 16) {
        return "1200 Hz heard in " + std::to_string(heard.low) + " windows and 2300 Hz in " +
               std::to_string(heard.high) + ", each should be 12 to 16";
    }
    if (heard.lastLow >= heard.firstHigh) {
        return "the tones came back out of order: 1200 Hz in window " + std::to_string(heard.lastLow) +
               ", 2300 Hz from window " + std::to_string(heard.firstHigh);
    }
    return {};
}

// A stretch of the sound for the measure's table: a tone, or silence at 0 Hz.
struct ToneStretch {
    double hz;
    double seconds;
};

// `silentSamples` of silence, the stretches at 44.1 kHz, and a quarter second of silence after them.
std::vector<std::int16_t> soundOf(std::size_t silentSamples, const std::vector<ToneStretch>& stretches) {
    std::vector<std::int16_t> sound(silentSamples, 0);
    double phase = 0.0;
    for (const ToneStretch& stretch : stretches) {
        const auto samples = static_cast<std::size_t>(std::lround(stretch.seconds * 44100.0));
        for (std::size_t i = 0; i < samples; ++i) {
            phase += 2.0 * std::acos(-1.0) * stretch.hz / 44100.0;
            sound.push_back(stretch.hz > 0.0
                                ? static_cast<std::int16_t>(std::lround(16000.0 * std::sin(phase)))
                                : std::int16_t{0});
        }
    }
    sound.resize(sound.size() + 44100 / 4, 0);
    return sound;
}

// Each sound is heard with its start at every third sample of a window, as a
// real loop puts it wherever the recording's start and the server's blocks
// fall.
TEST(TwoTonesHeard, TheTwoTonesPassAndSoundOutOfOrderOrLengthFailWhereverTheWindowsFall) {
    struct Row {
        std::string what;
        std::vector<ToneStretch> stretches;
        bool right;
    };
    const std::vector<Row> rows = {
        {"the two tones", {{1200, 0.8}, {2300, 0.8}}, true},
        {"the 2300 Hz tone broken by an underrun of 25 ms",
         {{1200, 0.8}, {2300, 0.4}, {0, 0.025}, {2300, 0.4}},
         true},
        {"the tones swapped", {{2300, 0.8}, {1200, 0.8}}, false},
        {"the 2300 Hz tone cut to 0.5 s", {{1200, 0.8}, {2300, 0.5}}, false},
        {"the 1200 Hz tone 1.2 s long", {{1200, 1.2}, {2300, 0.8}}, false},
        {"silence", {{0, 1.6}}, false},
    };
    constexpr std::size_t kWindow = 44100 / 20;
    for (const Row& row : rows) {
        const std::vector<std::int16_t> sound = soundOf(4410 + kWindow, row.stretches);
        for (std::size_t offset = 0; offset < kWindow; offset += 3) {
            const std::vector<std::int16_t> heard(
                sound.begin() + static_cast<std::ptrdiff_t>(kWindow - offset), sound.end());
            const std::string fault = toneFault(hearTones(heard, 44100.0));
            EXPECT_EQ(fault.empty(), row.right)
                << row.what << ", starting " << offset << " samples into a window: " << fault;
        }
    }
}

// What a process writes to its standard error while `run` runs.
template <typename Run>
std::string standardErrorOf(Run run) {
    std::fflush(stderr);
    char path[] = "/tmp/audio_stderr_XXXXXX";
    const int file = ::mkstemp(path);
    const int saved = ::dup(2);
    ::dup2(file, 2);
    run();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    char buffer[4096];
    ::lseek(file, 0, SEEK_SET);
    for (ssize_t got; (got = ::read(file, buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(file);
    ::unlink(path);
    return text;
}

// Listing the devices makes ALSA and JACK report every card and server they do not find; none of
// it is the station's fault, and it stays off the terminal. A device whose sound server went away
// after it was listed is reported in words a user can act on.
TEST(PulseAudioLoop, AStartIsQuietAndAGoneSoundServerIsSaidPlainly) {
    PulseDaemon daemon;
    if (const std::string why = daemon.start(); !why.empty()) {
        GTEST_SKIP() << "no PulseAudio sound server: " << why;
    }
    pinAlsaPlugins();
    std::unique_ptr<PortAudioBackend> backend;
    const std::string printed = standardErrorOf([&] { backend = PortAudioBackend::create(); });
    ASSERT_NE(backend, nullptr) << "PortAudio failed to initialise";
    EXPECT_EQ(printed.find("ALSA lib"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("jack server"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("Cannot connect to server"), std::string::npos) << printed;
    std::int64_t outputRow = -1;
    for (const AudioDeviceInfo& device : backend->devices()) {
        if (device.name == "pulse" && device.outputRow != kNoRow) {
            outputRow = device.outputRow;
        }
    }
    if (outputRow < 0) {
        GTEST_SKIP() << "PortAudio lists no \"pulse\" device: the ALSA PulseAudio plugin is missing";
    }

    daemon.stop();
    AudioEngine engine(std::move(backend));
    EXPECT_FALSE(engine.startSoundOutput(outputRow, 1.0));
    const std::string why = engine.openOutputAndReport().outputProblem;
    EXPECT_NE(why.find("pulse is not there: the sound server is not running"), std::string::npos) << why;
}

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
    // The pause after it, with nothing queued behind, is silence after the sound, not counted.
    EXPECT_EQ(engine.soundOutputIndexSinceImageStart(), TwoTones::kLength);
    EXPECT_TRUE(sawLevel) << "the level meter never saw the loud part";
    ASSERT_GT(rate, 0.0);

    const HeardTones heard = hearTones(received, rate);
    SCOPED_TRACE(heard.pitches);
    // A broken tone is told apart: a gap the engine counted, one the sound server logged, or neither.
    const AudioEngine::SoundReport report = engine.openOutputAndReport();
    SCOPED_TRACE("breaks: " + std::to_string(report.outputBreaks) + " in the sound output, " +
                 std::to_string(report.inputBreaks) + " in the sound input; " + daemon.streamTimingLog());
    const std::string fault = toneFault(heard);
    EXPECT_TRUE(fault.empty()) << fault;
}

// Calls `done` every 20 ms until it holds or `limit` passes; whether it held.
template <typename Done>
bool pollUntil(Done done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The sound server goes away under a station that listens, and comes back: the input says it
// delivers nothing while the server is gone, and hears again by itself once it is back, with no
// one choosing the device again.
TEST(PulseAudioLoop, AnInputWhoseSoundServerRestartsSaysSoAndHearsAgainByItself) {
    PulseDaemon daemon;
    if (const std::string why = daemon.start(); !why.empty()) {
        GTEST_SKIP() << "no PulseAudio sound server: " << why;
    }
    pinAlsaPlugins();
    std::unique_ptr<PortAudioBackend> backend = PortAudioBackend::create();
    ASSERT_NE(backend, nullptr) << "PortAudio failed to initialise";
    std::int64_t inputRow = -1;
    for (const AudioDeviceInfo& device : backend->devices()) {
        if (device.name == "pulse" && device.inputRow != kNoRow) {
            inputRow = device.inputRow;
        }
    }
    if (inputRow < 0) {
        GTEST_SKIP() << "PortAudio lists no \"pulse\" device: the ALSA PulseAudio plugin is missing";
    }
    AudioEngine engine(std::move(backend));
    ASSERT_TRUE(engine.startSoundInput(inputRow));

    // This thread is both the decoder (it takes the sound) and the status poll (it watches the input).
    std::size_t heard = 0;
    std::vector<std::int16_t> block(4096);
    auto poll = [&] {
        double rate = 0.0;
        heard += engine.readInput(block.data(), block.size(), rate);
        return engine.watchInput(std::chrono::steady_clock::now());
    };
    ASSERT_TRUE(pollUntil(
        [&] {
            const bool lost = poll().lost;
            return heard > 0 && !lost;
        },
        std::chrono::seconds(30)))
        << "no sound arrived from the sink's monitor";

    daemon.stop();
    ASSERT_TRUE(pollUntil([&] { return poll().lost; }, std::chrono::seconds(60)))
        << "the input never said it had stopped delivering";
    // Each try of the device with no sound server behind it made PortAudio print about ten lines
    // on the terminal; they go to the log, and the station's own reason is said once. (The three
    // lines of the stream's own thread as the server went are printed once, above.)
    bool reopened = false;
    const std::string printed = standardErrorOf([&] {
        // Still gone after more tries (one every 3 s): it keeps saying so.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(7);
        while (std::chrono::steady_clock::now() < until) {
            const AudioEngine::InputWatch watch = poll();
            EXPECT_TRUE(watch.lost);
            reopened = reopened || watch.reopened;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    EXPECT_FALSE(reopened) << "a device with no sound server behind it counted as opened";
    EXPECT_EQ(printed.find("Expression"), std::string::npos) << printed;
    const std::size_t said = printed.find("sound input pulse");
    EXPECT_EQ(printed.find("sound input pulse", said == std::string::npos ? 0 : said + 1), std::string::npos)
        << printed;

    ASSERT_EQ(daemon.start(), "");
    const std::size_t heardBefore = heard;
    ASSERT_TRUE(pollUntil([&] { return !poll().lost; }, std::chrono::seconds(60)))
        << "the input never came back after the sound server did";
    EXPECT_GT(heard, heardBefore) << "said to deliver again while no sound came";
}

// The output is opened with seconds of buffer, so a stalled second never reaches the air; a tone
// switched on must not wait behind the silence it holds, and one switched off must end at once,
// not when the buffer has played out. Counted in the
// samples the sink's monitor brings back after the switch: the way back through the server and
// the input holds about 1.4 s of its own; with the device's 2 s played out the tone went on for
// 3.0 s.
TEST(PulseAudioLoop, TheOutputHoldsSecondsAndAToneStartsAndEndsAtOnce) {
    PulseDaemon daemon;
    if (const std::string why = daemon.start(); !why.empty()) {
        GTEST_SKIP() << "no PulseAudio sound server: " << why;
    }
    pinAlsaPlugins();
    std::unique_ptr<PortAudioBackend> made = PortAudioBackend::create();
    ASSERT_NE(made, nullptr) << "PortAudio failed to initialise";
    PortAudioBackend* backend = made.get();
    std::int64_t inputRow = -1;
    std::int64_t outputRow = -1;
    for (const AudioDeviceInfo& device : backend->devices()) {
        if (device.name == "pulse" && device.inputRow != kNoRow && device.outputRow != kNoRow) {
            inputRow = device.inputRow;
            outputRow = device.outputRow;
        }
    }
    if (inputRow < 0) {
        GTEST_SKIP() << "PortAudio lists no \"pulse\" device: the ALSA PulseAudio plugin is missing";
    }
    AudioEngine engine(std::move(made));
    ASSERT_TRUE(engine.startSoundInput(inputRow));
    ASSERT_TRUE(engine.startSoundOutput(outputRow, 1.0));
    std::printf("the output's buffer as granted: %.3f s\n", backend->outputLatency());
    EXPECT_GE(backend->outputLatency(), 1.9);

    std::vector<std::int16_t> block(4096);
    double rate = 0.0;
    // The loudest sample of each 10 ms read after the switch, so the tone's end can be found.
    std::vector<std::int16_t> after;
    bool switchedOff = false;
    auto take = [&] {
        const std::size_t got = engine.readInput(block.data(), block.size(), rate);
        if (switchedOff) {
            after.insert(after.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        }
    };
    // Three seconds of the output playing nothing (counted in the input's samples): it holds
    // silence ahead, which the tone must not wait behind.
    std::size_t heardIdle = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
            heardIdle += engine.readInput(block.data(), block.size(), rate);
            return rate > 0.0 && heardIdle > 3 * rate;
        },
        std::chrono::seconds(30)));
    engine.setToneFrequency(1000.0);
    std::size_t heardBeforeTone = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
            heardBeforeTone += engine.readInput(block.data(), block.size(), rate);
            return engine.currentInputVolume() > 5000;
        },
        std::chrono::seconds(30)))
        << "the tone never came back on the input";
    std::printf("tone heard after %.3f s of input\n", static_cast<double>(heardBeforeTone) / rate);
    // 0.4 to 0.9 s through the server and back; behind the silence the device held, 2.2 s.
    EXPECT_LT(static_cast<double>(heardBeforeTone) / rate, 1.5) << "the tone waited behind the device's silence";
    // A second of tone on the air, then the switch.
    std::size_t heardOn = 0;
    ASSERT_TRUE(pollUntil(
        [&] {
            heardOn += engine.readInput(block.data(), block.size(), rate);
            return heardOn > rate;
        },
        std::chrono::seconds(30)));
    engine.setToneFrequency(0.0);
    switchedOff = true;
    ASSERT_TRUE(pollUntil(
        [&] {
            take();
            return after.size() > 4 * rate;
        },
        std::chrono::seconds(30)))
        << "the input stopped delivering";
    std::size_t lastLoud = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (std::abs(after[i]) > 3000) {
            lastLoud = i + 1;
        }
    }
    std::printf("tone heard after the switch: %.3f s of input\n", static_cast<double>(lastLoud) / rate);
    EXPECT_LT(static_cast<double>(lastLoud) / rate, 2.2) << "the device's buffer played out after the switch";
}

} // namespace
} // namespace sstv::audio
