// The measuring harness's WAV files: every rate a header can carry is written
// with its true byte rate, and a rate the decoder could never run at is
// refused on reading, not handed on.
#include "BenchTempDir.h"
#include "bench/WavFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace bench {
namespace {

std::string tempPath(const std::string& name) {
    static const BenchTempDir folder("bench-wavfile");
    return (folder.path() / name).string();
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t u32(const unsigned char* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

TEST(BenchWavFile, WritesTheTrueByteRateUpToTheLargestRate) {
    const std::vector<int16_t> mono = {1, -2, 3};
    for (const int rate : {8000, 1073741823, 1073741824, 2147483647}) {
        const std::string path = tempPath("rate.wav");
        ASSERT_TRUE(writeWav(path, mono, rate)) << rate;
        const std::vector<unsigned char> bytes = readBytes(path);
        ASSERT_EQ(bytes.size(), 44u + 6u);
        EXPECT_EQ(u32(&bytes[24]), uint32_t(rate));
        EXPECT_EQ(u32(&bytes[28]), uint32_t(rate) * 2u) << "byte rate of " << rate;

        WavData back;
        std::string error;
        ASSERT_TRUE(readWav(path, back, error)) << error;
        EXPECT_EQ(back.rate, rate);
        EXPECT_EQ(back.mono, mono);
        std::remove(path.c_str());
    }
}

TEST(BenchWavFile, ARateOfZeroOrBelowIsRefused) {
    const std::string path = tempPath("bad-rate.wav");
    for (const int rate : {0, -1, -2147483647 - 1}) {
        EXPECT_FALSE(writeWav(path, {1, 2}, rate)) << rate;
    }

    // Headers whose rate field reads as 0 or, taken as a signed number, below it.
    ASSERT_TRUE(writeWav(path, {1, 2}, 8000));
    std::vector<unsigned char> bytes = readBytes(path);
    for (const uint32_t stored : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 4; ++i)
            bytes[24 + i] = static_cast<unsigned char>(stored >> (8 * i));
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        WavData data;
        std::string error;
        EXPECT_FALSE(readWav(path, data, error)) << stored;
        EXPECT_FALSE(error.empty());
    }
    std::remove(path.c_str());
}

} // namespace
} // namespace bench
