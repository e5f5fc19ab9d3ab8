// A picture through a real sound server and back, entirely through the
// exported entries: the engine transmits to the null sink of a private
// PulseAudio daemon, takes the sink's monitor as its sound input, and
// decodes what comes back.
//
// Skips, saying why, when PulseAudio or its ALSA plugin is not installed or
// the daemon cannot start; tools/install-deps.sh installs both.
#include "engine_join_library.h"
#include "modem/Modulator.h"
#include "sstvengine/audio_pulse_daemon.h"

#include <memory>
#include <string>

namespace sstv::test {
namespace {

using audio::test_support::PulseDaemon;

struct Device {
    uint32_t id, inputs, outputs, inputRow, outputRow, variableGain;
    std::string name;
};

class PulseJoin : public JoinedEngine {
protected:
    static Device device(int64_t index) {
        uint8_t block[SSTV_DEVICE_BLOCK_BYTES];
        char name[SSTV_DEVICE_NAME_BYTES];
        EXPECT_EQ(entry<int64_t (*)(int64_t, void*, void*)>("GetSoundDeviceInfo")(index, block, name), 1);
        auto u32 = [&](size_t offset) {
            uint32_t v;
            std::memcpy(&v, block + offset, 4);
            return v;
        };
        return Device{u32(SSTV_DEVICE_ID),
                      u32(SSTV_DEVICE_NUM_INPUT_CHANNELS),
                      u32(SSTV_DEVICE_NUM_OUTPUT_CHANNELS),
                      u32(SSTV_DEVICE_INPUT_ID),
                      u32(SSTV_DEVICE_OUTPUT_ID),
                      u32(SSTV_DEVICE_VARIABLE_GAIN),
                      name};
    }

    // The engine's running count of breaks in its sound output.
    static uint32_t outputBreaks() {
        uint8_t block[SSTV_SOUND_REPORT_BLOCK_BYTES];
        entry<void (*)(void*)>("GetSstvSoundReport")(block);
        uint32_t v;
        std::memcpy(&v, block + SSTV_SOUND_OUTPUT_BREAKS, 4);
        return v;
    }

    // Opens the "pulse" device both ways and waits until a tone on the output comes back on the
    // input, however long the sound server takes to get there. Empty, or why the loop is not there.
    std::string openLoop() {
        const int64_t devices = entry<int64_t (*)()>("BuildSoundDeviceList")();
        int64_t inputRow = -1;
        int64_t outputRow = -1;
        for (int64_t i = 0; i < devices; ++i) {
            const Device d = device(i);
            if (d.name == "pulse" && d.inputs > 0 && d.outputs > 0) {
                inputRow = d.inputRow;
                outputRow = d.outputRow;
            }
        }
        if (inputRow < 0)
            return "the engine lists no \"pulse\" device: the ALSA PulseAudio plugin (libasound2-plugins) "
                   "is missing";
        listen();
        entry<void (*)(int64_t)>("StartSoundInput")(inputRow);
        entry<void (*)(int64_t, double)>("SetInputGain")(inputRow, 1.0);
        entry<void (*)(int64_t, double)>("StartSoundOutput")(outputRow, 1.0);
        const auto inputLevel = entry<int64_t (*)()>("GetCurrentInputVolume");
        const auto tone = entry<void (*)(double)>("SstvOutputToneFrequency");
        tone(1000.0);
        EXPECT_TRUE(waitUntil([&] { return inputLevel() > 5000; }, std::chrono::seconds(20)))
            << "the output never came back on the input";
        tone(0.0);
        EXPECT_TRUE(waitUntil([&] { return inputLevel() < 1000; }, std::chrono::seconds(20)))
            << "the tone never ended on the input";
        return {};
    }

    // Sends the chart once in the mode of this VIS code and checks what the loop brought back: the
    // header, the whole picture, and no break in the sound output. One attempt: the output is sized
    // and fed so that a busy machine does not break it, and a break would hide in a retry.
    void sendOnce(uint32_t vis, std::chrono::seconds limit) {
        const int index = modeIndexForVis(vis);
        const ModeSpec& mode = modeTable()[static_cast<size_t>(index)];
        Picture sent = makeTestChart(mode.width, mode.height);
        entry<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(sent.pixels.data(),
                                                                                kBitmapWidth * 4, 4);
        entry<void (*)(int64_t)>("ChangeSstvMode")(index);
        std::fill(received.pixels.begin(), received.pixels.end(), 0xFF000000u);
        listen(); // the last picture goes, so the next header starts another
        const uint32_t breaksBefore = outputBreaks();
        ASSERT_EQ(entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit")(nullptr, 0, 0.3), 0);
        int64_t loudest = 0;
        const bool finished = waitUntil(
            [&] {
                loudest = std::max(loudest, entry<int64_t (*)()>("GetCurrentInputVolume")());
                return state() == SSTV_DECODE_FINISHED && outputDone() == 1;
            },
            limit);
        ASSERT_TRUE(finished) << "state " << state() << ", lines "
                              << status().u32(SSTV_STATUS_NUM_LINES_RECEIVED) << ", output done "
                              << outputDone();
        EXPECT_EQ(status().u32(SSTV_STATUS_VIS_CODE), vis) << "VIS code";
        EXPECT_EQ(outputIndex(), static_cast<uint32_t>(Modulator::pictureEndSample(mode) + 13230));
        // The modulator sends at 80 % of full scale.
        EXPECT_GT(loudest, 20000);
        EXPECT_EQ(outputBreaks() - breaksBefore, 0u) << "breaks in the sound output";
        const double db = psnr(modeView(mode, sent), received, mode.width, mode.height);
        std::printf("through PulseAudio and back, %.*s: %.2f dB\n", int(mode.name.size()), mode.name.data(),
                    db);
        EXPECT_GE(db, 30.0);
    }

    // Ended after the engine (TearDown) has closed its streams to it.
    std::unique_ptr<PulseDaemon> daemon = std::make_unique<PulseDaemon>();
};

TEST_F(PulseJoin, PictureSentToTheSinkComesBackFromItsMonitorAndDecodes) {
    if (const std::string why = daemon->start(); !why.empty())
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;

    // The engine reads its device list at its first sound call: now, with the daemon up. The list
    // and its rows stay as they are.
    const auto count = entry<int64_t (*)()>("BuildSoundDeviceList");
    const int64_t devices = count();
    ASSERT_EQ(count(), devices);
    uint32_t inputs = 0;
    uint32_t outputs = 0;
    for (int64_t i = 0; i < devices; ++i) {
        const Device d = device(i);
        EXPECT_EQ(d.id, static_cast<uint32_t>(i));
        EXPECT_EQ(d.inputRow, d.inputs > 0 ? inputs++ : 0xFFFFFFFFu) << d.name;
        EXPECT_EQ(d.outputRow, d.outputs > 0 ? outputs++ : 0xFFFFFFFFu) << d.name;
        EXPECT_EQ(d.variableGain, d.inputs > 0 ? 1u : 0u);
    }
    // The recording has to be running before the header is sent.
    if (const std::string why = openLoop(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    sendOnce(2, std::chrono::seconds(25)); // B/W 8
}

// The live transmission as an operator sends it: three Martin M1 pictures in a row (114 s each)
// through the sound server, each received back whole. Run alone (the suite's SERIAL filter), so
// the only load is what runs beside the suite; the by-hand check adds a busy loop per core and
// memory traffic.
TEST_F(PulseJoin, ThreeMartinM1PicturesInARowComeBackWholeWithoutABreak) {
    if (const std::string why = daemon->start(); !why.empty())
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    if (const std::string why = openLoop(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    for (int picture = 1; picture <= 3; ++picture) {
        SCOPED_TRACE("picture " + std::to_string(picture));
        sendOnce(44, std::chrono::seconds(200)); // Martin M1
        if (HasFatalFailure())
            return;
    }
}

} // namespace
} // namespace sstv::test
