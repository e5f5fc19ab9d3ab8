// The live transmit through the exported entries, on whatever clock the
// engine's sound output runs (the silent real-time sink when the machine
// has no sound system): the two counters of the status record from the
// lead-in to the end of the queued CW, a restart, and the stop.
#include "audio/CwSource.h"
#include "engine_join_library.h"
#include "modem/Modulator.h"

namespace sstv::test {
namespace {

class TransmitJoin : public JoinedEngine {
protected:
    void SetUp() override {
        JoinedEngine::SetUp();
        mode = &modeTable()[static_cast<size_t>(modeIndexForVis(2))]; // B/W 8, about 9.5 s on air
        chart = makeTestChart(mode->width, mode->height);
        entry<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(chart.pixels.data(),
                                                                                kBitmapWidth * 4, 4);
        entry<void (*)(int64_t)>("ChangeSstvMode")(modeIndexForVis(2));
        // On a machine with sound devices the first output plays, silently.
        entry<void (*)(int64_t, double)>("StartSoundOutput")(0, 0.0);
    }
    int64_t startTransmit(double pause) {
        return entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit")(nullptr, 0, pause);
    }

    const ModeSpec* mode = nullptr;
    Picture chart;
};

TEST_F(TransmitJoin, CountersRunFromTheLeadInToTheEndOfTheQueuedCw) {
    // A start clears both counters before it returns, also over one that plays.
    ASSERT_EQ(startTransmit(1.0), 0);
    EXPECT_EQ(outputDone(), 0u);
    // A second of the first transmission has played when the second
    // starts: counted on from there, its index would stand a second ahead
    // of what it can have played since. (The output plays a block every
    // 10 ms from the start on, so a busy machine that holds this thread
    // back between the start and the reading sees the new count grow.)
    ASSERT_TRUE(waitUntil([] { return outputIndex() > 44100; }, std::chrono::seconds(15)));
    const auto restart = std::chrono::steady_clock::now();
    ASSERT_EQ(startTransmit(0.5), 0);
    const uint32_t restarted = outputIndex();
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - restart).count();
    EXPECT_LE(restarted, since * 44100.0 + 2 * 441) << "a new start counts from its own lead-in";
    EXPECT_EQ(outputDone(), 0u);
    entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(800, 20, 1, "E");
    EXPECT_EQ(outputDone(), 0u);

    const uint32_t total = static_cast<uint32_t>(Modulator::pictureEndSample(*mode) + 22050 +
                                                 audio::CwSource("E", {800.0, 20.0}).totalSamples());
    // The index only grows, at about the real rate, until everything played.
    uint32_t last = 0;
    bool monotonic = true;
    const auto start = std::chrono::steady_clock::now();
    const bool done = waitUntil(
        [&] {
            const Status s = status();
            const uint32_t index = s.u32(SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START);
            monotonic = monotonic && index >= last && index <= total;
            last = index;
            return s.u32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE) != 0;
        },
        std::chrono::seconds(25));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ASSERT_TRUE(done) << "index " << outputIndex() << " of " << total;
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(outputIndex(), total) << "lead-in + VIS + picture + pause + CW";
    EXPECT_GT(seconds, total / 44100.0 - 1.0) << "played at the sound rate, not faster";
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(outputIndex(), total) << "idle silence is not counted";
    EXPECT_EQ(outputDone(), 1u);
}

TEST_F(TransmitJoin, StopEndsTheTransmissionAtOnce) {
    ASSERT_EQ(startTransmit(2.0), 0);
    entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(800, 20, 3, "CQ ");
    ASSERT_TRUE(waitUntil([] { return outputIndex() > 4410; }, std::chrono::seconds(5)));
    entry<void (*)()>("SstvStopTransmit")();
    EXPECT_EQ(outputDone(), 1u) << "done within the call";
    const uint32_t stoppedAt = outputIndex();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const uint32_t settled = outputIndex();
    EXPECT_LE(settled, stoppedAt + 4410) << "at most the block under way when the stop came";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(outputIndex(), settled) << "nothing more is played after the stop";
    EXPECT_EQ(outputDone(), 1u);

    // A CW call after the stop plays, and is done on its own.
    entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(800, 40, 1, "T");
    EXPECT_EQ(outputDone(), 0u);
    EXPECT_TRUE(waitUntil([] { return outputDone() == 1; }, std::chrono::seconds(5)));
}

} // namespace
} // namespace sstv::test
