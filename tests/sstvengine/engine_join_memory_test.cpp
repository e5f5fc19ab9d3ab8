// The engine's audio-file block is its own to free: once the decoding of the
// block has ended nothing of it is kept until the next file, whether the
// engine copied the caller's samples or was handed back its own block.
#include "engine_join_library.h"

#include <malloc.h>

namespace sstv::test {
namespace {

// Bytes the C library holds in separately mapped blocks: every allocation
// of tens of megabytes is one, so a block kept or freed shows here exactly.
long long mappedHeapBytes() {
    return static_cast<long long>(mallinfo2().hblkhd);
}

// Ten minutes of quiet noise at 44.1 kHz: 53 MB, far above any size the C
// library would keep in its heap rather than map on its own.
constexpr size_t kCount = 10 * 60 * 44100;
constexpr long long kBlockBytes = static_cast<long long>(kCount * sizeof(int16_t));

void fillWithNoise(int16_t* samples, size_t count) {
    uint32_t x = 1u;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        samples[i] = static_cast<int16_t>(static_cast<int32_t>(x >> 16) % 2001 - 1000);
    }
}

class MemoryJoin : public JoinedEngine {
protected:
    void SetUp() override {
        JoinedEngine::SetUp();
        listen();
        idle_ = mappedHeapBytes();
        // The allocator's count is checked once on a block of the test's own.
        std::vector<int16_t> probe(kCount);
        if (mappedHeapBytes() - idle_ < kBlockBytes / 2)
            GTEST_SKIP() << "this allocator does not report its mapped blocks (a sanitizer's)";
    }
    // What the process holds above idle, in mapped blocks.
    long long held() const { return mappedHeapBytes() - idle_; }

    long long idle_ = 0;
};

TEST_F(MemoryJoin, TheAudioBlockIsFreedWhenItsDecodingEnds) {
    auto decodeBlock = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    auto handOut = entry<int16_t* (*)(int64_t)>("SstvDecodeBlockBuffer");
    for (const bool engineBlock : {false, true}) {
        SCOPED_TRACE(engineBlock ? "the engine's block" : "the caller's samples");
        std::vector<int16_t> own;
        int16_t* samples = nullptr;
        if (engineBlock) {
            samples = handOut(static_cast<int64_t>(kCount));
            ASSERT_NE(samples, nullptr);
        } else {
            own.resize(kCount);
            samples = own.data();
        }
        fillWithNoise(samples, kCount);
        ASSERT_EQ(decodeBlock(static_cast<int64_t>(kCount), samples, 0, 44100), static_cast<int64_t>(kCount));
        if (engineBlock) {
            EXPECT_LT(held(), kBlockBytes * 3 / 2) << "the engine's block is taken as it is, not copied";
        }
        std::vector<int16_t>().swap(own);
        // The block length in the status record returns to 0 when the decoding ends.
        ASSERT_TRUE(waitUntil(
            [] {
                if (state() == SSTV_DECODE_FINISHED || state() == SSTV_DECODE_NOISE_ABORT)
                    entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
                return status().u32(84) == 0;
            },
            std::chrono::seconds(120)));
        EXPECT_LT(held(), kBlockBytes / 2)
            << "the engine still holds " << held() / 1048576 << " MB after the decoding";
    }
}

TEST_F(MemoryJoin, AHandedOutBlockNotPassedOnIsFreedWhenReleased) {
    auto handOut = entry<int16_t* (*)(int64_t)>("SstvDecodeBlockBuffer");
    int16_t* samples = handOut(static_cast<int64_t>(kCount));
    ASSERT_NE(samples, nullptr);
    fillWithNoise(samples, kCount);
    ASSERT_NE(handOut(static_cast<int64_t>(kCount)), nullptr);
    EXPECT_LT(held(), kBlockBytes * 3 / 2) << "a new block replaces the earlier one";
    EXPECT_EQ(handOut(0), nullptr);
    EXPECT_LT(held(), kBlockBytes / 2) << "a read that stops leaves nothing with the engine";
}

} // namespace
} // namespace sstv::test
