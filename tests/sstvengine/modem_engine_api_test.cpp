// The exported entry points of the built engine library, loaded as the
// program loads it.
#include "modem/Modulator.h"
#include "modem_test_support.h"
#include "signal/IndependentGenerator.h"
#include "sstvengine.h"
#include "sstvengine/audio_pulse_daemon.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <thread>

namespace sstv::test {
namespace {

class EngineLibrary : public ::testing::Test {
protected:
    static void* handle() {
        static void* h = dlopen(STATION_FRAMEWORKS_DIR "/libSstvEngine.so", RTLD_NOW | RTLD_LOCAL);
        return h;
    }
    template <typename F> F entry(const char* name) {
        void* h = handle();
        EXPECT_NE(h, nullptr) << dlerror();
        void* p = h ? dlsym(h, name) : nullptr;
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }
    struct Status {
        uint32_t u32(size_t off) const {
            uint32_t v;
            std::memcpy(&v, block + off, 4);
            return v;
        }
        double f64(size_t off) const {
            double v;
            std::memcpy(&v, block + off, 8);
            return v;
        }
        uint8_t block[SSTV_STATUS_BLOCK_BYTES];
    };
    Status status() {
        Status s;
        entry<void (*)(void*)>("GetSstvStatus")(s.block);
        return s;
    }
    void waitUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void SetUp() override {
        // Any entry may bring the sound side up, which lists the devices through ALSA: its plugins
        // stay loaded, so what they keep for the process is named for them in a leak check.
        audio::test_support::pinAlsaPlugins();
        ASSERT_NE(handle(), nullptr) << dlerror();
        entry<void (*)()>("CreateSstvBackgroundThread")();
        entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    }
    void TearDown() override { entry<void (*)()>("QuitSstvStuff")(); }
};

TEST_F(EngineLibrary, ModeListAndRecords) {
    const Status s = status();
    ASSERT_EQ(s.u32(SSTV_STATUS_NUM_VIS_MODES), modeTable().size());
    uint8_t block[SSTV_MODE_BLOCK_BYTES];
    auto info = entry<int64_t (*)(int32_t, void*)>("GetSstvModeInfo");
    ASSERT_EQ(info(0, block), 1);
    uint32_t vis;
    double lineMs;
    std::memcpy(&vis, block + SSTV_MODE_VIS_CODE, 4);
    std::memcpy(&lineMs, block + SSTV_MODE_LINE_TIME_MS, 8);
    EXPECT_EQ(vis, 44u);
    EXPECT_DOUBLE_EQ(lineMs, 446.446);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + SSTV_MODE_NAME), "Martin M1");
    // Line time as the transmit progress computes it: per sent line for the
    // half-resolution modes, per shown line otherwise (half a PD pair).
    const int32_t pd120 = modeIndexForVis(95), m3 = modeIndexForVis(36);
    ASSERT_EQ(info(pd120, block), 1);
    std::memcpy(&lineMs, block + SSTV_MODE_LINE_TIME_MS, 8);
    EXPECT_DOUBLE_EQ(lineMs, 254.24);
    ASSERT_EQ(info(m3, block), 1);
    std::memcpy(&lineMs, block + SSTV_MODE_LINE_TIME_MS, 8);
    EXPECT_DOUBLE_EQ(lineMs, 446.446);
    std::memset(block, 0xAB, sizeof block);
    EXPECT_EQ(info(-1, block), 0);
    EXPECT_EQ(info(static_cast<int32_t>(modeTable().size()), block), 0);
    EXPECT_EQ(block[0], 0xAB);
}

TEST_F(EngineLibrary, AudioFileDecodesOnTheEngineThreadAndEndsInFinishedThenIdle) {
    std::vector<uint32_t> rx(1024 * 768, 0);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(rx.data(), 4096, 4);
    entry<void (*)(int64_t)>("SstvAutoMode")(1);
    entry<void (*)(int64_t)>("SstvAutoReceive")(1);
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(mode.width, mode.height);
    std::vector<int16_t> audio = renderWithModulator(mode, chart, 1.0);
    auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    auto handOut = entry<int16_t* (*)(int64_t)>("SstvDecodeBlockBuffer");
    const auto count = static_cast<int64_t>(audio.size());
    // The caller's own samples, copied; or the engine's block, filled by the caller and taken as it is.
    for (const bool engineBlock : {false, true}) {
        SCOPED_TRACE(engineBlock ? "the engine's block" : "the caller's samples");
        std::fill(rx.begin(), rx.end(), 0u);
        int16_t* samples = audio.data();
        if (engineBlock) {
            samples = handOut(count + 100); // a block may be larger than what is passed
            ASSERT_NE(samples, nullptr);
            ASSERT_TRUE(std::all_of(samples, samples + count + 100, [](int16_t v) { return v == 0; }));
            std::copy(audio.begin(), audio.end(), samples);
            std::fill(samples + count, samples + count + 100, int16_t{30000}); // never decoded
        }
        EXPECT_EQ(decode(count, samples, 0, 44100), count);
        if (!engineBlock) // the caller's samples may go at once: the engine copied them
            std::fill(audio.begin(), audio.end(), int16_t{0});
        waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED; });
        Status s = status();
        EXPECT_EQ(s.u32(SSTV_STATUS_DECODE_STATE), SSTV_DECODE_FINISHED);
        EXPECT_EQ(s.u32(SSTV_STATUS_VIS_CODE), 4u);
        EXPECT_EQ(s.u32(SSTV_STATUS_NUM_LINES_RECEIVED), 120u);
        EXPECT_GE(s.u32(SSTV_STATUS_START_NEW_IMAGE), 1u);
        entry<void (*)()>("ResetStartNewImage")();
        EXPECT_EQ(status().u32(SSTV_STATUS_START_NEW_IMAGE), 0u);
        entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
        // Within the call the picture is no longer held: idle, or already
        // listening again when the engine's thread went on with the rest of
        // the block at once (automatic start is on).
        const uint32_t afterIdle = status().u32(SSTV_STATUS_DECODE_STATE);
        EXPECT_TRUE(afterIdle == 2u || afterIdle == 0u) << afterIdle;
        waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0; });
        EXPECT_EQ(status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH), 0u);
        Picture got;
        std::memcpy(got.pixels.data(), rx.data(), rx.size() * 4);
        EXPECT_GT(psnr(chart, got, mode.width, mode.height), 35.0);
        audio = renderWithModulator(mode, chart, 1.0);
    }
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
}

// A file's sound handed over a block at a time decodes as the whole block
// does, with the engine holding a bounded share of it; a read given up early
// ends the decode with the lines that came, and Stop ends it at once.
TEST_F(EngineLibrary, AFileHandedOverABlockAtATimeDecodesAsOneBlockWithItsShareHeldBounded) {
    std::vector<uint32_t> rx(1024 * 768, 0);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(rx.data(), 4096, 4);
    entry<void (*)(int64_t)>("SstvAutoMode")(1);
    entry<void (*)(int64_t)>("SstvAutoReceive")(1);
    auto begin = entry<int64_t (*)(int64_t, int64_t, int64_t)>("SstvDecodeBlockBegin");
    auto next = entry<int64_t (*)(int64_t, const int16_t*, int64_t)>("SstvDecodeNextBlock");
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(mode.width, mode.height);
    // Two minutes of quiet first: more than twice what the engine holds at once.
    constexpr int64_t kQuiet = 44100 * 120;
    std::vector<int16_t> audio(kQuiet, 0);
    const std::vector<int16_t> picture = renderWithModulator(mode, chart, 1.0);
    audio.insert(audio.end(), picture.begin(), picture.end());
    const auto total = static_cast<int64_t>(audio.size());
    ASSERT_GT(total, 2 * SSTV_DECODE_QUEUE_SAMPLES);

    // Handed over in blocks of 300,000 samples, each offered again while the engine is full.
    ASSERT_EQ(begin(total, 0, 44100), total);
    EXPECT_EQ(status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH), static_cast<uint32_t>(total));
    constexpr int64_t kBlock = 300000;
    int64_t handed = 0;
    while (handed < total) {
        const int64_t n = std::min(kBlock, total - handed);
        const int64_t taken = next(n, audio.data() + handed, handed + n == total ? 1 : 0);
        ASSERT_GE(taken, 0);
        if (taken == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ASSERT_EQ(taken, n);
        handed += n;
        // What the engine holds undecoded never passes its bound (decoded is read after the block
        // was taken, so it can only be more than it was then).
        const int64_t decoded = status().u32(SSTV_STATUS_DECODE_BLOCK_IN_PTR);
        const int64_t length = status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH);
        if (length > 0) {
            EXPECT_LE(handed - decoded, SSTV_DECODE_QUEUE_SAMPLES + kBlock) << handed;
        }
    }
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED; });
    EXPECT_EQ(status().u32(SSTV_STATUS_NUM_LINES_RECEIVED), 120u);
    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0; });
    EXPECT_EQ(status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH), 0u) << "the decode ended with its last block";
    Picture got;
    std::memcpy(got.pixels.data(), rx.data(), rx.size() * 4);
    EXPECT_GT(psnr(chart, got, mode.width, mode.height), 35.0);
    EXPECT_EQ(next(1, audio.data(), 0), -1) << "no decode takes more";

    // A read given up halfway: the picture ends with the lines that came.
    const auto half = static_cast<int64_t>(44100 + picture.size() / 2);
    ASSERT_EQ(begin(3 * total, 0, 44100), 3 * total);
    ASSERT_EQ(next(half, audio.data() + kQuiet - 44100, 0), half);
    ASSERT_EQ(next(0, nullptr, 1), 0);
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0; });
    Status s = status();
    EXPECT_EQ(s.u32(SSTV_STATUS_DECODE_STATE), SSTV_DECODE_FINISHED);
    EXPECT_GT(s.u32(SSTV_STATUS_NUM_LINES_RECEIVED), 40u);
    EXPECT_LT(s.u32(SSTV_STATUS_NUM_LINES_RECEIVED), 80u);
    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);

    // Stop ends the decode within the call; what it held is not decoded.
    ASSERT_EQ(begin(total, 0, 44100), total);
    ASSERT_EQ(next(44100 * 59, audio.data(), 0), 44100 * 59);
    entry<void (*)()>("StopSstvDecode")();
    EXPECT_EQ(status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH), 0u);
    EXPECT_EQ(next(44100, audio.data(), 0), -1);

    // Refused: lengths and rates out of range, samples missing, more than is to come.
    EXPECT_EQ(begin(-1, 0, 44100), -1);
    EXPECT_EQ(begin(int64_t{1} << 32, 0, 44100), -1);
    EXPECT_EQ(begin(100, 0, 7999), -1);
    EXPECT_EQ(begin(100, 0, 96001), -1);
    ASSERT_EQ(begin(100, 0, 8000), 100);
    EXPECT_EQ(next(-1, audio.data(), 0), -1);
    EXPECT_EQ(next(10, nullptr, 0), -1);
    EXPECT_EQ(next(101, audio.data(), 0), -1);
    EXPECT_EQ(next(100, audio.data(), 0), 100);
    EXPECT_EQ(next(1, audio.data(), 0), -1) << "all 100 have come";
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
}

// Before any output device is opened the sound report says so, in words,
// in a block of its own layout; NULL is ignored.
TEST_F(EngineLibrary, TheSoundReportSaysNoOutputDevicePlaysBeforeOneIsOpened) {
    auto report = entry<void (*)(void*)>("GetSstvSoundReport");
    report(nullptr);
    std::vector<uint8_t> block(SSTV_SOUND_REPORT_BLOCK_BYTES, 0xA5);
    report(block.data());
    uint32_t unusable = 0;
    std::memcpy(&unusable, block.data() + SSTV_SOUND_OUTPUT_UNUSABLE, 4);
    EXPECT_EQ(unusable, 1u);
    const std::string why(reinterpret_cast<const char*>(block.data() + SSTV_SOUND_OUTPUT_PROBLEM));
    EXPECT_TRUE(why == "no sound output device is chosen" || why == "no sound output device was found")
        << why;
    EXPECT_EQ(block.back(), 0) << "the rest of the block is zero";
}

TEST_F(EngineLibrary, HandedOutBlocksRefuseWhatTheyCannotHold) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    auto handOut = entry<int16_t* (*)(int64_t)>("SstvDecodeBlockBuffer");
    auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    for (const int64_t count : {int64_t{0}, int64_t{-1}, kMin, kMax, int64_t{UINT32_MAX} + 1})
        EXPECT_EQ(handOut(count), nullptr) << count;

    // Each passing gives the block back, refused or taken; a later one is a new block.
    const struct {
        int64_t count, rate, taken;
    } passings[] = {{17, 44100, -1}, {-1, 44100, -1}, {16, 7999, -1}, {16, 44100, 16}, {0, 44100, 0}};
    for (const auto& p : passings) {
        SCOPED_TRACE(p.count);
        int16_t* block = handOut(16);
        ASSERT_NE(block, nullptr);
        std::fill(block, block + 16, int16_t{1000});
        EXPECT_EQ(decode(p.count, block, 0, p.rate), p.taken);
        waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0; });
    }
    // A block not passed on is released by the next request, or by a count of 0.
    ASSERT_NE(handOut(1 << 20), nullptr);
    ASSERT_NE(handOut(1 << 20), nullptr);
    EXPECT_EQ(handOut(0), nullptr);
}

TEST_F(EngineLibrary, RealSignalReportsAndNoiseAbortThroughTheEntries) {
    std::vector<uint32_t> rx(1024 * 768, 0);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(rx.data(), 4096, 4);
    entry<void (*)(int64_t)>("SstvAutoMode")(1);
    entry<void (*)(int64_t)>("SstvAutoReceive")(1);
    entry<void (*)(int64_t)>("SetSstvAutoSkew")(1);
    entry<void (*)(int64_t)>("SetSstvAutoOffset")(1);
    auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    auto rejection = entry<void (*)(double, double, int64_t)>("SstvSetNoiseRejectionInfo");
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))];
    const Picture chart = makeTestChart(mode.width, mode.height);
    // A mistuned, noisy signal from a fast sound card.
    GeneratorOptions o;
    o.rate = 44100;
    o.amplitude = 0.1;
    o.snrDb = 5.0;
    o.tuningHz = 60.0;
    o.clockPpm = 300.0;
    std::vector<int16_t> audio = generateIndependently(8, chart.pixels, o);
    decode(static_cast<int64_t>(audio.size()), audio.data(), 0, o.rate);
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED; });
    Status s = status();
    EXPECT_EQ(s.u32(SSTV_STATUS_DECODE_STATE), SSTV_DECODE_FINISHED);
    EXPECT_NEAR(s.f64(SSTV_STATUS_USED_FREQ_OFFSET), 60.0, 5.0);
    EXPECT_NEAR(s.f64(SSTV_STATUS_AUTO_SKEW_VALUE), 1.0003, 20e-6);
    EXPECT_GT(s.f64(SSTV_STATUS_FIGURE_OF_MERIT), 0.1); // at 5 dB: about 0.24
    EXPECT_LT(s.f64(SSTV_STATUS_FIGURE_OF_MERIT), 0.4);
    EXPECT_EQ(s.u32(SSTV_STATUS_AUTO_SKEW_ON), 1u); // the switches, echoed
    EXPECT_EQ(s.u32(SSTV_STATUS_AUTO_OFFSET_ON), 1u);
    // The offset the picture is decoded with: the one in force.
    EXPECT_DOUBLE_EQ(s.f64(SSTV_STATUS_AUTO_OFFSET_VALUE), s.f64(SSTV_STATUS_OFFSET_MS));
    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0; });

    // The same turning to noise after a fifth: abandoned when half is checked.
    o.snrDb = std::nan("");
    o.tuningHz = 0.0;
    o.signalUntil = 0.2;
    audio = generateIndependently(8, chart.pixels, o);
    rejection(0.5, 50.0, 64);
    decode(static_cast<int64_t>(audio.size()), audio.data(), 0, o.rate);
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_NOISE_ABORT; });
    EXPECT_EQ(status().u32(SSTV_STATUS_DECODE_STATE), SSTV_DECODE_NOISE_ABORT);
    EXPECT_GT(status().f64(SSTV_STATUS_FIGURE_OF_MERIT), 0.5);
    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    waitUntil([&] { return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0; });

    rejection(1.0, 0.0, 64);
    entry<void (*)(int64_t)>("SetSstvAutoSkew")(0);
    entry<void (*)(int64_t)>("SetSstvAutoOffset")(0);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
}

TEST_F(EngineLibrary, SynchronousRenderRespectsTheCapacity) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    Picture chart = makeTestChart(mode.width, mode.height);
    entry<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(chart.pixels.data(), 4096, 4);
    entry<void (*)(int64_t)>("ChangeSstvMode")(modeIndexForVis(2));
    auto transmit = entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit");
    const int64_t full = Modulator::totalSamples(mode, 0.5);
    std::vector<int16_t> buf(static_cast<size_t>(full + 100), int16_t{77});
    EXPECT_EQ(transmit(buf.data(), full + 100, 0.5), full);
    EXPECT_EQ(buf[static_cast<size_t>(full)], 77);
    std::vector<int16_t> small(1000, int16_t{77});
    EXPECT_EQ(transmit(small.data(), 500, 0.5), 500);
    EXPECT_EQ(small[500], 77);
}

TEST_F(EngineLibrary, HostileArgumentsNeitherCrashNorWriteOutsideTheirBlocks) {
    auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    const int16_t samples[16] = {};
    EXPECT_EQ(decode(16, nullptr, 0, 44100), -1);
    EXPECT_EQ(decode(0, samples, 0, 44100), 0);
    EXPECT_EQ(decode(16, samples, 0, 0), -1);
    EXPECT_EQ(decode(16, samples, 0, -44100), -1);
    EXPECT_EQ(decode(-5, samples, 0, 44100), -1);
    EXPECT_EQ(decode(16, samples, 99, 1000000), -1);
    entry<void (*)(double)>("SetSstvSkew")(std::nan(""));
    entry<void (*)(double)>("SetSstvSkew")(-1.0);
    EXPECT_DOUBLE_EQ(status().f64(SSTV_STATUS_SKEW), 1.0);
    entry<void (*)(double)>("SetSstvOffset")(1e300);
    entry<void (*)(double)>("SetSstvOffset")(std::numeric_limits<double>::infinity());
    entry<void (*)(int64_t)>("SetSstvThreshold")(-7);
    EXPECT_EQ(status().u32(SSTV_STATUS_REQUIRED_THRESHOLD), 0u);
    entry<void (*)(int64_t)>("SetSstvThreshold")(1LL << 40);
    EXPECT_EQ(status().u32(SSTV_STATUS_REQUIRED_THRESHOLD), 3000u);
    entry<void (*)(int64_t)>("SetSstvThreshold")(1300);
    entry<void (*)(int64_t)>("ChangeSstvMode")(-1);
    entry<void (*)(int64_t)>("ChangeSstvMode")(1000);
    entry<void (*)(int64_t)>("StartSstvDecode")(1 << 30);
    entry<void (*)(int64_t)>("SetSstvDecodeState")(77);
    entry<void (*)(int64_t, const int32_t*)>("SetSstvDontDecodeModes")(5, nullptr);
    entry<void (*)(int64_t, const int32_t*)>("SetSstvDontDecodeModes")(-3, nullptr);
    entry<void (*)(void*)>("GetSstvStatus")(nullptr);
    EXPECT_EQ(entry<int64_t (*)(int32_t, void*)>("GetSstvModeInfo")(0, nullptr), 0);
    // A receive bitmap with a silly geometry is refused; a narrow one is
    // written only within its rows.
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 4096, 4);
    std::vector<uint32_t> narrow(16 * 768 + 16, 0x12345678u);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(narrow.data(), 64, 4);
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, chart, 0.2);
    decode(static_cast<int64_t>(audio.size()), audio.data(), 0, 44100);
    waitUntil([&] {
        return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0 &&
               status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED;
    });
    for (size_t i = 16 * 768; i < narrow.size(); ++i)
        ASSERT_EQ(narrow[i], 0x12345678u);
    EXPECT_NE(narrow[0], 0x12345678u);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(narrow.data(), 64, 1);
    entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
    auto transmit = entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit");
    int16_t one[2] = {5, 5};
    EXPECT_EQ(transmit(one, 1, std::nan("")), 1);
    EXPECT_EQ(one[1], 5);
    EXPECT_EQ(transmit(one, 0, 1.0), 0);
    EXPECT_EQ(transmit(one, -9, 1.0), 0);
}

// Geometries that describe no usable block, given with a real 1,024 x 768
// block: the engine refuses them and then neither writes a received picture
// into the block nor reads a picture to send from it. The overflowing ones
// once passed the bounds check and sent the engine far outside the block.
TEST_F(EngineLibrary, BitmapGeometriesThatDoNotFitTheBlockAreRefused) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    struct Geometry {
        int64_t bytesPerRow, bytesPerPixel;
        const char* why;
    };
    const Geometry geometries[] = {
        {4096, int64_t{1} << 62, "2 x bytes per pixel overflows"},
        {4096, kMax - 3, "bytes per pixel near the top of the range"},
        {4096, 8192, "a pixel larger than its row"},
        {int64_t{1} << 62, 4, "768 rows of bytes per row overflow"},
        {kMax - 3, 4, "bytes per row near the top of the range"},
        {(int64_t{1} << 62) + 4, int64_t{1} << 62, "both beyond the block"},
        {4098, 4, "rows off the words' boundaries"},
        {4096, 6, "pixels off the words' boundaries"},
    };
    constexpr uint32_t kUntouched = 0x12345678u;
    std::vector<uint32_t> block(1024 * 768, kUntouched);

    auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    auto setReceive = entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap");
    auto setTransmit = entry<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap");
    auto transmit = entry<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit");
    const int32_t modeIndex = modeIndexForVis(2);
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndex)];
    Picture chart = makeTestChart(mode.width, mode.height);
    // The header and a second and a half of lines: the end of the block
    // finishes the picture with the lines that came.
    std::vector<int16_t> audio = renderWithModulator(mode, chart, 0.0);
    audio.resize(std::min<size_t>(audio.size(), 44100 * 3));
    entry<void (*)(int64_t)>("SstvAutoMode")(1);
    entry<void (*)(int64_t)>("SstvAutoReceive")(1);
    entry<void (*)(int64_t)>("ChangeSstvMode")(modeIndex);

    // What is sent without a transmit bitmap: a refused one sends the same.
    setTransmit(nullptr, 0, 0);
    const int64_t length = Modulator::totalSamples(mode, 0.0);
    std::vector<int16_t> withoutBitmap(static_cast<size_t>(length));
    ASSERT_EQ(transmit(withoutBitmap.data(), length, 0.0), length);

    for (const Geometry& g : geometries) {
        SCOPED_TRACE(g.why);
        setReceive(block.data(), g.bytesPerRow, g.bytesPerPixel);
        ASSERT_EQ(decode(static_cast<int64_t>(audio.size()), audio.data(), 0, 44100),
                  static_cast<int64_t>(audio.size()));
        waitUntil([&] {
            return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0 &&
                   status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED;
        });
        ASSERT_EQ(status().u32(SSTV_STATUS_DECODE_STATE), SSTV_DECODE_FINISHED)
            << "the picture is received, into no bitmap";
        entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint32_t p) { return p == kUntouched; }));

        setTransmit(block.data(), g.bytesPerRow, g.bytesPerPixel);
        std::vector<int16_t> sent(static_cast<size_t>(length));
        ASSERT_EQ(transmit(sent.data(), length, 0.0), length);
        EXPECT_EQ(sent, withoutBitmap);
    }
    // The same block with its true geometry takes the picture.
    setReceive(block.data(), 4096, 4);
    decode(static_cast<int64_t>(audio.size()), audio.data(), 0, 44100);
    waitUntil([&] {
        return status().u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0 &&
               status().u32(SSTV_STATUS_DECODE_STATE) == SSTV_DECODE_FINISHED;
    });
    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    EXPECT_NE(block[0], kUntouched);
    setReceive(nullptr, 0, 0);
    setTransmit(nullptr, 0, 0);
}

TEST_F(EngineLibrary, SoundEntriesTakeHostileArgumentsWithoutHarm) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();

    // The spectrum writes exactly what it reports, never past 4,096 values.
    auto spectrum =
        entry<int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, double*)>("GetSstvSpectrum");
    struct SpectrumCase {
        int64_t columns, lowHz, highHz, minDb, maxDb, written;
    };
    const SpectrumCase spectrumCases[] = {
        {246, 800, 2600, -120, 0, 246}, {kMax, 800, 2600, -120, 0, SSTV_SPECTRUM_MAX_COLUMNS},
        {0, 800, 2600, -120, 0, 0},     {-5, 800, 2600, -120, 0, 0},
        {100, 2600, 800, -120, 0, 0},   {100, -50, 800, -120, 0, 0},
        {100, 800, 2600, 0, -120, 100}, {kMax, kMin, kMax, kMin, kMax, 0},
        {3, 0, kMax, kMin, kMax, 3},
    };
    std::vector<double> levels(SSTV_SPECTRUM_MAX_COLUMNS + 16);
    for (const SpectrumCase& c : spectrumCases) {
        SCOPED_TRACE(c.columns);
        std::fill(levels.begin(), levels.end(), 7.5);
        EXPECT_EQ(spectrum(c.columns, c.lowHz, c.highHz, c.minDb, c.maxDb, levels.data()), c.written);
        for (size_t i = static_cast<size_t>(c.written); i < levels.size(); ++i)
            ASSERT_EQ(levels[i], 7.5) << "written beyond the count, at " << i;
    }
    EXPECT_EQ(spectrum(246, 800, 2600, -120, 0, nullptr), 0);

    // Device records: out-of-range indexes and missing blocks leave the
    // blocks as they were.
    auto deviceInfo = entry<int64_t (*)(int64_t, void*, void*)>("GetSoundDeviceInfo");
    const int64_t devices = entry<int64_t (*)()>("BuildSoundDeviceList")();
    EXPECT_GE(devices, 0);
    std::vector<uint8_t> block(SSTV_DEVICE_BLOCK_BYTES, 0xAB), name(SSTV_DEVICE_NAME_BYTES, 0xAB);
    for (int64_t index : {int64_t{-1}, devices, kMax, kMin})
        EXPECT_EQ(deviceInfo(index, block.data(), name.data()), 0) << index;
    EXPECT_EQ(deviceInfo(0, nullptr, name.data()), 0);
    EXPECT_EQ(deviceInfo(0, block.data(), nullptr), 0);
    EXPECT_EQ(block[0], 0xAB);
    EXPECT_EQ(name[0], 0xAB);

    // Rows naming no device, gains, volumes, rates, tones, corrections and
    // ports out of every range; CW with a length beyond its text, no text or
    // malformed UTF-8.
    const std::function<void()> calls[] = {
        [&] { entry<void (*)(int64_t)>("StartSoundInput")(-1); },
        [&] { entry<void (*)(int64_t)>("StartSoundInput")(kMax); },
        [&] { entry<void (*)(int64_t)>("StartSoundInput")(kMin); },
        [&] { entry<void (*)(int64_t, double)>("SetInputGain")(-1, 0.5); },
        [&] { entry<void (*)(int64_t, double)>("SetInputGain")(0, nan); },
        [&] { entry<void (*)(int64_t, double)>("SetInputGain")(0, -inf); },
        [&] { entry<void (*)(int64_t, double)>("SetInputGain")(kMax, 1e300); },
        [&] { entry<void (*)(int64_t, double)>("StartSoundOutput")(-7, nan); },
        [&] { entry<void (*)(int64_t, double)>("StartSoundOutput")(kMax, inf); },
        [&] { entry<void (*)(double)>("setSoundOutputVolume")(nan); },
        [&] { entry<void (*)(double)>("setSoundOutputVolume")(-inf); },
        [&] { entry<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(-5, -1); },
        [&] { entry<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(kMax, kMax); },
        [&] { entry<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(0, 0); },
        [&] { entry<void (*)(double)>("SetTransmitPPM")(nan); },
        [&] { entry<void (*)(double)>("SetTransmitPPM")(-inf); },
        [&] { entry<void (*)(double)>("SetTransmitPPM")(1e9); },
        [&] { entry<void (*)(double)>("SstvOutputToneFrequency")(nan); },
        [&] { entry<void (*)(double)>("SstvOutputToneFrequency")(-1.0); },
        [&] { entry<void (*)(double)>("SstvOutputToneFrequency")(inf); },
        [&] { entry<void (*)(double)>("SstvOutputToneFrequency")(1e12); },
        [&] {
            entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(kMin, kMax, kMax,
                                                                                             "E");
        },
        [&] {
            entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(800, 20, 5,
                                                                                             nullptr);
        },
        [&] {
            entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(800, -20, -5,
                                                                                             "x");
        },
        [&] {
            entry<void (*)(int64_t, int64_t, int64_t, const char*)>("FillSoundOutputFromCW")(800, 0, 9,
                                                                                             "\xff\xe2\x82");
        },
        [&] { entry<void (*)(int64_t, int64_t)>("CreateUdpAudioListener")(-1, 1); },
        [&] { entry<void (*)(int64_t, int64_t)>("CreateUdpAudioListener")(70000, 1); },
        [&] { entry<void (*)(int64_t, int64_t)>("CreateUdpAudioListener")(kMin, 7); },
        [&] { entry<void (*)()>("CloseUdpAudioListener")(); },
        [&] { entry<void (*)()>("CloseUdpAudioListener")(); },
        [&] { entry<void (*)(const char*, int64_t, int64_t)>("SendUdpCommand")(nullptr, kMax, 58284); },
        [&] { entry<void (*)(const char*, int64_t, int64_t)>("SendUdpCommand")("x", 2, kMin); },
    };
    for (const auto& call : calls)
        call();
    const int64_t level = entry<int64_t (*)()>("GetCurrentInputVolume")();
    EXPECT_GE(level, 0);
    EXPECT_LE(level, 32767);
    entry<void (*)()>("SstvStopTransmit")();
    EXPECT_EQ(status().u32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE), 1u)
        << "the CW queued above is dropped by the stop";

    // MP3 and WAV: missing paths, files and descriptors fail cleanly; a
    // failed load zeroes the descriptor, a failed write leaves no file.
    auto load = entry<int64_t (*)(const char*, void*)>("LoadMp3ToBuffer");
    auto write = entry<int64_t (*)(void*, const char*)>("WriteSBFileToWaveFile");
    std::vector<uint8_t> descriptor(SSTV_MP3_DESCRIPTOR_BYTES, 0x5A);
    EXPECT_EQ(load(nullptr, descriptor.data()), 0);
    EXPECT_EQ(load("/nonexistent/sound.mp3", nullptr), 0);
    EXPECT_EQ(load("/nonexistent/sound.mp3", descriptor.data()), 0);
    EXPECT_TRUE(std::all_of(descriptor.begin(), descriptor.end(), [](uint8_t b) { return b == 0; }));
    const std::string wave = testing::TempDir() + "hostile_descriptor.wav";
    { std::ofstream(wave) << "an earlier conversion"; }
    EXPECT_EQ(write(descriptor.data(), wave.c_str()), 0);
    EXPECT_FALSE(std::ifstream(wave).good()) << "no stale file passes for this sound";
    EXPECT_EQ(write(nullptr, wave.c_str()), 0);
    EXPECT_EQ(write(descriptor.data(), nullptr), 0);
}

TEST_F(EngineLibrary, CallsAfterQuitAreHarmless) {
    auto handOut = entry<int16_t* (*)(int64_t)>("SstvDecodeBlockBuffer");
    auto decode = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    int16_t* block = handOut(16);
    ASSERT_NE(block, nullptr);
    entry<void (*)()>("QuitSstvStuff")();
    entry<void (*)()>("QuitSstvStuff")();
    // A block handed out before the quit is still the caller's to fill.
    std::fill(block, block + 16, int16_t{1234});
    EXPECT_EQ(decode(16, block, 0, 44100), -1);
    const int16_t samples[16] = {};
    EXPECT_EQ(decode(16, samples, 0, 44100), -1);
    entry<void (*)(int64_t)>("StartSstvDecode")(0);
    entry<void (*)()>("StopSstvDecode")();
    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    EXPECT_EQ(status().u32(SSTV_STATUS_NUM_VIS_MODES), modeTable().size());
    entry<void (*)()>("CreateSstvBackgroundThread")();
}

} // namespace
} // namespace sstv::test
