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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

    // The engine's running counts of breaks in its sound output and input, and whether it may
    // still find one in output sound that has played.
    struct Breaks {
        uint32_t output = 0;
        uint32_t input = 0;
        uint32_t judging = 0;
    };
    static Breaks breaks() {
        uint8_t block[SSTV_SOUND_REPORT_BLOCK_BYTES];
        entry<void (*)(void*)>("GetSstvSoundReport")(block);
        Breaks b;
        std::memcpy(&b.output, block + SSTV_SOUND_OUTPUT_BREAKS, 4);
        std::memcpy(&b.input, block + SSTV_SOUND_INPUT_BREAKS, 4);
        std::memcpy(&b.judging, block + SSTV_SOUND_OUTPUT_JUDGING, 4);
        return b;
    }

    // Where a damaged picture is damaged: the runs of rows below `floorDb`, each with the time
    // its rows were sent, counted from the transmission's start and on the sound server's log
    // clock (the transmission having been handed over at `sentAt`). The station's output may
    // play a fresh stream's settling silence first, and the device and server delay it further,
    // so a row reaches the sink somewhat later than this says.
    std::string damage(const ModeSpec& mode, const Picture& expected, double floorDb,
                       std::chrono::steady_clock::time_point sentAt) const {
        const double pictureStart = static_cast<double>(kLeadInSamples + kVisSamples) / kTxRate;
        const double rowSeconds = mode.unitMs / 1000.0 / mode.rowsPerUnit();
        auto rowTime = [&](int row) { return pictureStart + mode.leadSyncMs / 1000.0 + row * rowSeconds; };
        const double sentOnLog = daemon->logSeconds(sentAt);
        std::vector<double> rowDb;
        for (int row = 0; row < mode.height; ++row)
            rowDb.push_back(rowsPsnr(expected, received, mode.width, row, row + 1));
        std::string runs;
        int count = 0;
        char line[200];
        for (int row = 0; row < mode.height;) {
            if (rowDb[static_cast<size_t>(row)] >= floorDb) {
                ++row;
                continue;
            }
            int end = row + 1;
            while (end < mode.height && rowDb[static_cast<size_t>(end)] < floorDb)
                ++end;
            if (++count <= 12) {
                std::snprintf(line, sizeof line,
                              "\n  rows %d-%d: sent %.2f-%.2f s into the transmission, %.2f-%.2f s on the "
                              "server's log",
                              row, end - 1, rowTime(row), rowTime(end), sentOnLog + rowTime(row),
                              sentOnLog + rowTime(end));
                runs += line;
            }
            row = end;
        }
        std::snprintf(line, sizeof line,
                      "%d run(s) of rows below %.0f dB (worst row %.1f dB); handed over at %.2f s on the "
                      "server's log",
                      count, floorDb, *std::min_element(rowDb.begin(), rowDb.end()), sentOnLog);
        return line + runs;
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

    // What came back of one picture sent through the loop.
    struct Sent {
        double db = 0.0;
        uint32_t outputBreaksBefore = 0; // the running count when the transmission started
        uint32_t outputBreaks = 0;
        uint32_t inputBreaks = 0;
        std::string diagnosis; // breaks, damaged rows and the server's log, for a failure's message
    };

    // Sends the chart once in the mode of this VIS code and checks what the loop brought back of
    // it: the header, the whole picture played, its level. With stallSeconds, this whole process
    // (the station's sound threads among its threads) is kept from running that long once the
    // output has been handed stallAfterSeconds of the transmission and the picture has begun on the
    // input, as a machine too busy for it does.
    void send(uint32_t vis, std::chrono::seconds limit, Sent& out, double stallAfterSeconds = 0.0,
              double stallSeconds = 0.0) {
        const int index = modeIndexForVis(vis);
        const ModeSpec& mode = modeTable()[static_cast<size_t>(index)];
        Picture sent = makeTestChart(mode.width, mode.height);
        entry<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(sent.pixels.data(),
                                                                                kBitmapWidth * 4, 4);
        entry<void (*)(int64_t)>("ChangeSstvMode")(index);
        std::fill(received.pixels.begin(), received.pixels.end(), 0xFF000000u);
        listen(); // the last picture goes, so the next header starts another
        const Breaks before = breaks();
        const auto sentAt = std::chrono::steady_clock::now();
        ASSERT_EQ(entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit")(nullptr, 0, 0.3), 0);
        int64_t loudest = 0;
        bool stalled = stallSeconds <= 0.0;
        const bool finished = waitUntil(
            [&] {
                loudest = std::max(loudest, entry<int64_t (*)()>("GetCurrentInputVolume")());
                // The output runs up to two seconds ahead of what has played: the stall waits for the
                // header to have come back too, or it could silence the header and leave no picture.
                const uint32_t decoding = state();
                const bool pictureUnderWay = decoding == SSTV_DECODE_STARTING ||
                                             decoding == SSTV_DECODE_RECEIVING ||
                                             decoding == SSTV_DECODE_FINISHED;
                if (!stalled && pictureUnderWay && outputIndex() > stallAfterSeconds * kTxRate) {
                    stalled = true;
                    stallThisProcess(stallSeconds);
                }
                // The loop's input stalls with the output: a hole longer than the output's buffer
                // may leave the receiver giving the picture up rather than drawing it to its end.
                const bool givenUp = stallSeconds > 2.0 && stalled && !pictureUnderWay;
                return (decoding == SSTV_DECODE_FINISHED || givenUp) && outputDone() == 1;
            },
            limit);
        ASSERT_TRUE(finished) << "state " << state() << ", lines "
                              << status().u32(SSTV_STATUS_NUM_LINES_RECEIVED) << ", output done "
                              << outputDone();
        EXPECT_EQ(status().u32(SSTV_STATUS_VIS_CODE), vis) << "VIS code";
        // The pause after it, with nothing queued behind, is silence after the sound, not counted.
        const bool wholeIndex = outputIndex() == static_cast<uint32_t>(Modulator::pictureEndSample(mode));
        EXPECT_TRUE(wholeIndex) << "the output's sample index " << outputIndex();
        // The modulator sends at 80 % of full scale.
        EXPECT_GT(loudest, 20000);
        const Breaks after = breaks();
        out.outputBreaksBefore = before.output;
        out.outputBreaks = after.output - before.output;
        out.inputBreaks = after.input - before.input;
        const Picture expected = modeView(mode, sent);
        out.db = psnr(expected, received, mode.width, mode.height);
        std::printf("through PulseAudio and back, %.*s: %.2f dB, breaks: %u in the output, %u in the input\n",
                    int(mode.name.size()), mode.name.data(), out.db, out.outputBreaks, out.inputBreaks);
        // What tells the causes of a damaged picture apart: a gap the station counted (output or
        // input), damage where the server logged an underrun the station did not count, or damage
        // the server did not see.
        out.diagnosis = "breaks: " + std::to_string(out.outputBreaks) + " in the sound output, " +
                        std::to_string(out.inputBreaks) + " in the sound input\n" +
                        damage(mode, expected, 30.0, sentAt) + "\n" + daemon->streamTimingLog();
    }

    // Sends once and expects the picture back whole, with no break in the sound output. One
    // attempt: the output is sized and fed so that a busy machine does not break it, and a break
    // would hide in a retry.
    void sendOnce(uint32_t vis, std::chrono::seconds limit) {
        Sent back;
        send(vis, limit, back);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(back.outputBreaks, 0u) << back.diagnosis;
        EXPECT_GE(back.db, 30.0) << back.diagnosis;
    }

    // Stops this process for `seconds` and lets it go on: a child of its own does both.
    static void stallThisProcess(double seconds) {
        const std::string pid = std::to_string(::getpid());
        std::string script =
            "kill -STOP " + pid + "; sleep " + std::to_string(seconds) + "; kill -CONT " + pid;
        std::string shell = "sh";
        std::string option = "-c";
        char* argv[] = {shell.data(), option.data(), script.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, "/bin/sh", nullptr, nullptr, argv, environ), 0);
        int status = 0;
        ::waitpid(child, &status, 0);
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

// A station kept from a processor for a second and a half, as a loaded machine may keep it: the
// output's buffer outlasts it, and the picture goes out whole.
TEST_F(PulseJoin, AStallShorterThanTheOutputsBufferLeavesThePictureWhole) {
    if (const std::string why = daemon->start(); !why.empty())
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    if (const std::string why = openLoop(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    Sent back;
    send(2, std::chrono::seconds(25), back, 4.0, 1.5); // B/W 8, stalled half way in
    if (HasFatalFailure())
        return;
    EXPECT_GE(back.db, 30.0) << back.diagnosis;
    EXPECT_EQ(back.outputBreaks, 0u) << back.diagnosis;
}

// Kept from a processor longer than the output's buffer lasts: the sound server plays silence of
// its own in the middle of the picture, and through ALSA's plugin the output stream is not always
// told. The transmission must be reported broken all the same.
TEST_F(PulseJoin, AStallLongerThanTheOutputsBufferIsReportedBroken) {
    if (const std::string why = daemon->start(); !why.empty())
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    if (const std::string why = openLoop(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    Sent back;
    send(2, std::chrono::seconds(25), back, 3.0, 3.5); // B/W 8
    if (HasFatalFailure())
        return;
    ASSERT_LT(back.db, 30.0) << "no gap went out: " << back.diagnosis;
    EXPECT_GE(back.outputBreaks, 1u) << "a gap went out unreported: " << back.diagnosis;
}

// A stall longer than the buffer in the picture's last second: the server's silence goes out as the transmission
// ends, and the device's timing may show it only seconds after done, so the engine says it is still
// judging, and the count it gives once it is no longer judging holds the gap.
TEST_F(PulseJoin, AStallInThePicturesLastSecondIsCountedBeforeTheJudgingEnds) {
    if (const std::string why = daemon->start(); !why.empty())
        GTEST_SKIP() << "no PulseAudio sound server for the loop: " << why;
    if (const std::string why = openLoop(); !why.empty())
        GTEST_SKIP() << why;
    ASSERT_FALSE(HasFailure());
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))]; // B/W 8
    const double end = static_cast<double>(Modulator::pictureEndSample(mode)) / kTxRate;
    Sent back;
    send(2, std::chrono::seconds(25), back, end - 0.8, 3.5);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(breaks().judging, 1u) << "done, and nothing judges the sound's last seconds";
    ASSERT_TRUE(waitUntil([] { return breaks().judging == 0; }, std::chrono::seconds(20)))
        << "the judging never ends";
    EXPECT_GE(breaks().output - back.outputBreaksBefore, 1u)
        << "a gap went out unreported: " << back.diagnosis;
}

} // namespace
} // namespace sstv::test
