// The engine's copy of an audio-file block is its own to free: once the
// decoding of the block has ended nothing of it is kept until the next file.
#include "engine_join_library.h"

#include <malloc.h>

namespace sstv::test {
namespace {

// Bytes the C library holds in separately mapped blocks: every allocation
// of tens of megabytes is one, so a block kept or freed shows here exactly.
long long mappedHeapBytes() {
    return static_cast<long long>(mallinfo2().hblkhd);
}

using MemoryJoin = JoinedEngine;

TEST_F(MemoryJoin, TheAudioBlockIsFreedWhenItsDecodingEnds) {
    listen();
    // Ten minutes of quiet noise at 44.1 kHz: 53 MB, far above any size the
    // C library would keep in its heap rather than map on its own.
    const long long idle = mappedHeapBytes();
    std::vector<int16_t> samples(10 * 60 * 44100);
    uint32_t x = 1u;
    for (int16_t& s : samples) {
        x = x * 1664525u + 1013904223u;
        s = static_cast<int16_t>(static_cast<int32_t>(x >> 16) % 2001 - 1000);
    }
    const long long blockBytes = static_cast<long long>(samples.size() * sizeof(int16_t));
    if (mappedHeapBytes() - idle < blockBytes / 2)
        GTEST_SKIP() << "this allocator does not report its mapped blocks (a sanitizer's)";

    auto decodeBlock = entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock");
    ASSERT_EQ(decodeBlock(static_cast<int64_t>(samples.size()), samples.data(), 0, 44100),
              static_cast<int64_t>(samples.size()));
    std::vector<int16_t>().swap(samples);
    // The block length in the status record returns to 0 when the decoding ends.
    ASSERT_TRUE(waitUntil(
        [] {
            if (state() == kFinished || state() == 6)
                entry<void (*)(int64_t)>("SetSstvDecodeState")(2);
            return status().u32(84) == 0;
        },
        std::chrono::seconds(120)));
    EXPECT_LT(mappedHeapBytes() - idle, blockBytes / 2)
        << "the engine still holds " << (mappedHeapBytes() - idle) / 1048576 << " MB after the decoding";
}

} // namespace
} // namespace sstv::test
