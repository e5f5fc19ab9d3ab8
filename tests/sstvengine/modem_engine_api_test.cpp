// The exported entry points of the built engine library, loaded as the
// program loads it.
#include "modem/Modulator.h"
#include "modem_test_support.h"
#include "sstvengine.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits>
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
        ASSERT_NE(handle(), nullptr) << dlerror();
        entry<void (*)()>("CreateSstvBackgroundThread")();
        entry<void (*)(int64_t)>("SetSstvDecodeState")(2);
    }
    void TearDown() override { entry<void (*)()>("QuitSstvStuff")(); }
};

TEST_F(EngineLibrary, ModeListAndRecords) {
    const Status s = status();
    ASSERT_EQ(s.u32(60), modeTable().size());
    uint8_t block[SSTV_MODE_BLOCK_BYTES];
    auto info = entry<int64_t (*)(int32_t, void*)>("GetSstvModeInfo");
    ASSERT_EQ(info(0, block), 1);
    uint32_t vis;
    double lineMs;
    std::memcpy(&vis, block, 4);
    std::memcpy(&lineMs, block + 8, 8);
    EXPECT_EQ(vis, 44u);
    EXPECT_DOUBLE_EQ(lineMs, 446.446);
    EXPECT_STREQ(reinterpret_cast<const char*>(block + 20), "Martin M1");
    // Line time as the transmit progress computes it: per sent line for the
    // half-resolution modes, per shown line otherwise (half a PD pair).
    const int32_t pd120 = modeIndexForVis(95), m3 = modeIndexForVis(36);
    ASSERT_EQ(info(pd120, block), 1);
    std::memcpy(&lineMs, block + 8, 8);
    EXPECT_DOUBLE_EQ(lineMs, 254.24);
    ASSERT_EQ(info(m3, block), 1);
    std::memcpy(&lineMs, block + 8, 8);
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
    const int64_t taken = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock")(
        static_cast<int64_t>(audio.size()), audio.data(), 0, 44100);
    EXPECT_EQ(taken, static_cast<int64_t>(audio.size()));
    // The caller's block may go at once: the engine copied it.
    std::fill(audio.begin(), audio.end(), int16_t{0});
    waitUntil([&] { return status().u32(12) == 5; });
    Status s = status();
    EXPECT_EQ(s.u32(12), 5u);
    EXPECT_EQ(s.u32(4), 4u);
    EXPECT_EQ(s.u32(0), 120u);
    EXPECT_GE(s.u32(64), 1u);
    entry<void (*)()>("ResetStartNewImage")();
    EXPECT_EQ(status().u32(64), 0u);
    entry<void (*)(int64_t)>("SetSstvDecodeState")(2);
    EXPECT_EQ(status().u32(12), 2u); // within the call
    waitUntil([&] { return status().u32(84) == 0; });
    EXPECT_EQ(status().u32(84), 0u);
    Picture got;
    std::memcpy(got.pixels.data(), rx.data(), rx.size() * 4);
    EXPECT_GT(psnr(chart, got, mode.width, mode.height), 35.0);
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
    EXPECT_DOUBLE_EQ(status().f64(32), 1.0);
    entry<void (*)(double)>("SetSstvOffset")(1e300);
    entry<void (*)(double)>("SetSstvOffset")(std::numeric_limits<double>::infinity());
    entry<void (*)(int64_t)>("SetSstvThreshold")(-7);
    EXPECT_EQ(status().u32(16), 0u);
    entry<void (*)(int64_t)>("SetSstvThreshold")(1LL << 40);
    EXPECT_EQ(status().u32(16), 3000u);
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
    waitUntil([&] { return status().u32(84) == 0 && status().u32(12) == 5; });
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

TEST_F(EngineLibrary, CallsAfterQuitAreHarmless) {
    entry<void (*)()>("QuitSstvStuff")();
    entry<void (*)()>("QuitSstvStuff")();
    const int16_t samples[16] = {};
    EXPECT_EQ(entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock")(16, samples, 0,
                                                                                               44100),
              -1);
    entry<void (*)(int64_t)>("StartSstvDecode")(0);
    entry<void (*)()>("StopSstvDecode")();
    entry<void (*)(int64_t)>("SetSstvDecodeState")(2);
    EXPECT_EQ(status().u32(60), modeTable().size());
    entry<void (*)()>("CreateSstvBackgroundThread")();
}

} // namespace
} // namespace sstv::test
