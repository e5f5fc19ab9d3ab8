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

// Checks the WAV writer and reader against each other and against bytes built by hand. Files come
// from writeWav, from writeWav with its header patched, or from wavBytes, which can describe
// formats and false lengths; readWav and the piecewise WavReader then have to return the expected
// samples or refuse with an error text. The tests reuse names in one shared temporary folder, so
// each writes its file afresh before reading it.
std::string tempPath(const std::string& name) {
    // Made on the first call and kept until the program ends, when its destructor removes the
    // folder. A non-static folder would be gone before the caller could use the returned path.
    static const BenchTempDir folder("bench-wavfile");
    return (folder.path() / name).string();
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t u32(const unsigned char* p) {
    // The top byte is widened before the shift, because a value of 128 or more moved up by 24
    // would not fit a signed int.
    return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24;
}

TEST(BenchWavFile, WritesTheTrueByteRateUpToTheLargestRate) {
    const std::vector<int16_t> mono = {1, -2, 3};
    // The middle rates sit on either side of the signed limit: 1073741823 * 2 is 2147483646 and
    // still fits an int, 1073741824 * 2 is 2147483648 and does not. The largest rate gives
    // 4294967294, which still fits the unsigned field.
    for (const int rate : {8000, 1073741823, 1073741824, 2147483647}) {
        const std::string path = tempPath("rate.wav");
        ASSERT_TRUE(writeWav(path, mono, rate)) << rate;
        const std::vector<unsigned char> bytes = readBytes(path);
        // A header of 44 bytes and three samples of two bytes. The size is asserted first because
        // the lines below index into the header.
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
    // The last value is the smallest int, written as a subtraction because 2147483648 is itself
    // too large for an int literal.
    for (const int rate : {0, -1, -2147483647 - 1}) {
        EXPECT_FALSE(writeWav(path, {1, 2}, rate)) << rate;
    }

    // Headers whose rate field reads as 0 or, taken as a signed number, below it.
    ASSERT_TRUE(writeWav(path, {1, 2}, 8000));
    std::vector<unsigned char> bytes = readBytes(path);
    // Read as signed numbers, the last two are -2147483648 and -1.
    for (const uint32_t stored : {0u, 0x80000000u, 0xFFFFFFFFu}) {
        for (int i = 0; i < 4; ++i)
            bytes[24 + i] = static_cast<unsigned char>(stored >> (8 * i));
        // The stream is a temporary, so it is closed and its bytes are written out at the end of
        // this statement, before readWav opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        WavData data;
        std::string error;
        EXPECT_FALSE(readWav(path, data, error)) << stored;
        EXPECT_FALSE(error.empty());
    }
    std::remove(path.c_str());
}

// A WAV file of the given format and data chunk bytes, with a LIST chunk of
// odd length before the data (its pad byte must be stepped over).
std::vector<unsigned char> wavBytes(int channels, int bits, const std::vector<unsigned char>& data,
                                    uint32_t claimedDataBytes) {
    std::vector<unsigned char> b;
    // Writes the low n bytes of v, lowest first, as WAV fields are stored: put(8000, 4) gives 40
    // 1F 00 00.
    auto put = [&](uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<unsigned char>(v >> (8 * i)));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<unsigned char>(t[i]));
    };
    tag("RIFF");
    // The overall length is left at 0, so files that must be read successfully also show that the
    // reader does not depend on it.
    put(0, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(uint32_t(channels), 2);
    put(8000, 4);
    put(uint32_t(8000 * channels * bits / 8), 4);
    put(uint32_t(channels * bits / 8), 2);
    put(uint32_t(bits), 2);
    tag("LIST");
    // The length says 3 although four bytes follow, since chunks start at even offsets. A reader
    // that moved on by only 3 would take the pad byte and "dat" for the next chunk's name.
    put(3, 4);
    for (const unsigned char c : {'a', 'b', 'c', '\0'})
        b.push_back(c);
    tag("data");
    // Taken from the caller and not from data.size(), so that a file can claim more sound than it
    // holds.
    put(claimedDataBytes, 4);
    for (const unsigned char c : data)
        b.push_back(c);
    return b;
}

TEST(BenchWavFile, TheFirstChannelOfWholeFramesIsRead) {
    struct Case {
        const char* name;
        int channels, bits;
        std::vector<unsigned char> data;
        uint32_t claimed; // the data chunk's length as its header states it
        std::vector<int16_t> expected;
    };
    // 16-bit samples are signed with the low byte first, so FE FF is -2. 8-bit samples are
    // unsigned around 128 and scaled by 256: 0x81 gives 256 and 0x7F gives -256. In the cut-short
    // row a frame takes 4 bytes and 6 are present, so one frame remains whatever the claimed 400
    // says.
    const Case cases[] = {
        {"16-bit mono", 1, 16, {0x01, 0x00, 0xFE, 0xFF, 0x00, 0x80}, 6, {1, -2, -32768}},
        {"16-bit stereo", 2, 16, {0x05, 0x00, 0x09, 0x00, 0xFF, 0x7F, 0x00, 0x00}, 8, {5, 32767}},
        {"8-bit mono", 1, 8, {0x80, 0xFF, 0x00}, 3, {0, 127 * 256, -128 * 256}},
        {"8-bit stereo", 2, 8, {0x81, 0x00, 0x7F, 0xFF}, 4, {256, -256}},
        // A recording cut short keeps its whole frames; the part frame is dropped.
        {"cut short", 2, 16, {0x01, 0x00, 0x02, 0x00, 0x03, 0x00}, 400, {1}},
    };
    const std::string path = tempPath("frames.wav");
    for (const Case& c : cases) {
        const std::vector<unsigned char> bytes = wavBytes(c.channels, c.bits, c.data, c.claimed);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        WavData data;
        std::string error;
        ASSERT_TRUE(readWav(path, data, error)) << c.name << ": " << error;
        EXPECT_EQ(data.channels, c.channels) << c.name;
        EXPECT_EQ(data.bits, c.bits) << c.name;
        EXPECT_EQ(data.mono, c.expected) << c.name;

        // Read in two parts, the samples are the same.
        WavReader reader;
        ASSERT_TRUE(reader.open(path, error)) << c.name;
        ASSERT_EQ(reader.format().frames, c.expected.size()) << c.name;
        // One extra element holding 77 marks the end, to show a write past the last sample.
        std::vector<int16_t> parts(c.expected.size() + 1, 77);
        // Three samples split into 1 and 2. The single sample of the cut-short row splits into 0
        // and 1, so a read of nothing must succeed too.
        const size_t first = c.expected.size() / 2;
        ASSERT_TRUE(reader.read(parts.data(), first)) << c.name;
        // Asks for more than is left, 4 where 2 remain in the mono row. The read must succeed and
        // stop at the end of the sound.
        ASSERT_TRUE(reader.read(parts.data() + first, parts.size())) << c.name;
        EXPECT_EQ(std::vector<int16_t>(parts.begin(), parts.end() - 1), c.expected) << c.name;
        EXPECT_EQ(parts.back(), 77) << c.name << ": nothing is written past the samples";
    }
    std::remove(path.c_str());
}

TEST(BenchWavFile, FilesWithoutSoundAreRefused) {
    const std::string path = tempPath("refused.wav");
    std::vector<unsigned char> noData = wavBytes(1, 16, {}, 0);
    // Removes the 8 bytes of the chunk's name and length, so the file ends after the LIST chunk.
    noData.resize(noData.size() - 8); // the data chunk's header gone
    const std::pair<const char*, std::vector<unsigned char>> cases[] = {
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"too short", {'R', 'I', 'F', 'F'}},
        {"no data chunk", noData},
        {"24-bit", wavBytes(1, 24, {1, 2, 3}, 3)},
    };
    for (const auto& [name, bytes] : cases) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        WavData data;
        std::string error;
        EXPECT_FALSE(readWav(path, data, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
    std::remove(path.c_str());
    WavData data;
    std::string error;
    EXPECT_FALSE(readWav(path, data, error)) << "a file that is not there";
}

} // namespace
} // namespace bench
