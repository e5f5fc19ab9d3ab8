// The WAV reader on its own: canonical files, wider samples, chunk walking, the automatic-start skip
// and a table of damaged files (this folder also runs under the address and undefined-behaviour
// sanitizers).
#include "QtPrinters.h"
#include "WavBuilder.h"
#include "receive/WavFile.h"

#include <bit>
#include <cmath>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <limits>

using namespace receive;
using namespace receive_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Runs the reader's two steps, layout first and then samples, for tests that expect the file to be
// accepted. A refusal is recorded with ADD_FAILURE rather than a fatal assertion, since those
// cannot be used in a function that returns a value; the caller then gets an empty vector and its
// own comparison fails as well.
std::vector<std::int16_t> decode(const std::vector<std::uint8_t>& file, std::size_t firstFrame = 0) {
    const WavReadResult read = readWavLayout(file);
    if (!read.layout) {
        ADD_FAILURE() << "refused: " << read.problem.toStdString();
        return {};
    }
    return monoSamples(file, *read.layout, firstFrame);
}

// Packs each sample as three bytes, lowest first, with the given filler as the lowest. 12345 is
// 0x3039, so with a filler of 0x7F it becomes 7F 39 30. The cast to unsigned comes before the
// shift so that a negative sample gives its plain bit pattern: -257 is 0xFEFF and ends in FF FE.
std::vector<std::uint8_t> le24(const std::vector<std::int16_t>& samples, std::uint8_t low) {
    std::vector<std::uint8_t> out;
    for (std::int16_t s : samples) {
        out.push_back(low); // below the 16 bits that are kept
        out.push_back(std::uint8_t(std::uint16_t(s)));
        out.push_back(std::uint8_t(std::uint16_t(s) >> 8));
    }
    return out;
}

// Writes the words lowest byte first by shifting, so the result does not depend on the byte order
// of the machine running the test: 0x3039ABCD becomes CD AB 39 30.
std::vector<std::uint8_t> le32(const std::vector<std::uint32_t>& words) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(std::uint8_t(w >> (8 * i)));
        }
    }
    return out;
}

// Both ends of the range, both signs, and values that expose swapped bytes: 256 (0x0100) would
// come back as 1, and -257 (0xFEFF) as -2.
const std::vector<std::int16_t> kSamples = {0, 1, -1, 12345, -12345, 32767, -32768, 256, -257};

} // namespace

TEST(ReceiveWavFile, CanonicalFilesWidenEightBitsAndKeepTheFirstChannel) {
    struct Case {
        const char* what;
        std::uint16_t channels;
        std::uint16_t bits;
        std::vector<std::uint8_t> samples;
        std::vector<std::int16_t> expected;
    };
    // An 8-bit sample has its zero at 128 and is widened in steps of 255: (1 - 128) * 255 =
    // -32385. The stereo rows hold left and right in turn, so 0, 255, 128, 1, 255, 0 keeps 0, 128
    // and 255.
    const Case cases[] = {
        {"8-bit mono", 1, 8, {0, 128, 255, 1}, {-32640, 0, 32385, -32385}},
        {"8-bit stereo", 2, 8, {0, 255, 128, 1, 255, 0}, {-32640, 0, 32385}},
        {"16-bit mono", 1, 16, le16({1000, -2000, 32767}), {1000, -2000, 32767}},
        {"16-bit stereo", 2, 16, le16({1, 2, -3, 4, 5, -6}), {1, -3, 5}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> file =
            WavBuilder().fmt(1, c.channels, 11025, c.bits).data(c.samples).bytes();
        const WavReadResult read = readWavLayout(file);
        // Fatal for this test, because the lines below dereference the layout.
        ASSERT_TRUE(read.layout) << c.what << ": " << read.problem.toStdString();
        // 12 bytes of RIFF header, 8 + 16 of format chunk and 8 of data chunk header put the first
        // sample at 44.
        EXPECT_EQ(read.layout->dataOffset, 44u) << c.what;
        EXPECT_EQ(read.layout->channels, c.channels) << c.what;
        EXPECT_EQ(read.layout->sampleRate, 11025) << c.what;
        EXPECT_EQ(read.layout->bitsPerSample, c.bits) << c.what;
        EXPECT_EQ(monoSamples(file, *read.layout), c.expected) << c.what;
    }
    EXPECT_EQ(widenUnsigned8(0), -32640);
    EXPECT_EQ(widenUnsigned8(128), 0);
    EXPECT_EQ(widenUnsigned8(255), 32385);
}

TEST(ReceiveWavFile, WiderSamplesBecomeTheSixteenBitSamplesTheyCarry) {
    std::vector<std::uint32_t> pcm32;
    std::vector<std::uint32_t> float32;
    for (std::int16_t s : kSamples) {
        // Multiplying by 65536 moves the sample to the upper half without shifting a negative
        // number. The lower half is filled with 0xABCD, more than half a step, so a reader that
        // rounded instead of dropping it would fail: -1 becomes 0xFFFFABCD, which must read as -1
        // and not 0.
        pcm32.push_back(std::uint32_t(std::int32_t(s) * 65536) | 0xABCDu);
        // Dividing by a power of two is exact, and a float holds any 16-bit integer exactly, so
        // scaling back by 32768 must return the same sample with no tolerance: -32768 travels as
        // -1.0.
        float32.push_back(std::bit_cast<std::uint32_t>(float(s) / 32768.0f));
    }
    // Format code 1 is integer PCM and 3 is float. The extensible headers carry the same codes in
    // their sub-format, so they must decode to the same samples as the plain ones.
    const std::vector<std::uint8_t> files[] = {
        WavBuilder().fmt(1, 1, 8000, 24).data(le24(kSamples, 0x7F)).bytes(),
        WavBuilder().fmt(1, 1, 8000, 32).data(le32(pcm32)).bytes(),
        WavBuilder().fmt(3, 1, 8000, 32).data(le32(float32)).bytes(),
        WavBuilder().extensibleFmt(1, 1, 8000, 24).data(le24(kSamples, 0xFF)).bytes(),
        WavBuilder().extensibleFmt(3, 1, 8000, 32).data(le32(float32)).bytes(),
    };
    for (const auto& file : files) {
        EXPECT_EQ(decode(file), kSamples);
    }

    // Stereo 24-bit keeps the left channel too.
    std::vector<std::int16_t> interleaved;
    for (std::int16_t s : kSamples) {
        interleaved.push_back(s);
        // The right channel is the bitwise complement of the left, which can never equal it, so
        // taking the wrong channel shows at every sample.
        interleaved.push_back(std::int16_t(~s));
    }
    EXPECT_EQ(decode(WavBuilder().fmt(1, 2, 8000, 24).data(le24(interleaved, 0)).bytes()), kSamples);

    // Float beyond full scale is held at the ends; not a number is silence.
    const std::vector<std::uint32_t> extremes = {
        std::bit_cast<std::uint32_t>(1.5f), std::bit_cast<std::uint32_t>(-2.0f),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::quiet_NaN()),
        std::bit_cast<std::uint32_t>(std::numeric_limits<float>::infinity()),
        std::bit_cast<std::uint32_t>(0.25f)};
    EXPECT_THAT(decode(WavBuilder().fmt(3, 1, 8000, 32).data(le32(extremes)).bytes()),
                ElementsAre(32767, -32768, 0, 32767, 8192));
}

TEST(ReceiveWavFile, OnlyTheDataChunkIsSound) {
    const std::vector<std::uint8_t> samples = le16({10, 20, 30, 40});
    // Thirty bytes that would be heard as fifteen extra samples of 19532 (0x4C4C) if reading ran
    // on past the data chunk.
    const std::vector<std::uint8_t> list(30, 'L');
    // Each file holds the same four samples in another arrangement of chunks. With the format
    // last, the reader has to remember where the data was and go on walking. In the hand-written
    // format chunk, 0x11 0x2B is the rate 11025 and 0x22 0x56 the 22050 bytes per second.
    const std::vector<std::uint8_t> files[] = {
        // A LIST chunk after the samples.
        WavBuilder().fmt(1, 1, 11025, 16).data(samples).chunk("LIST", list).bytes(),
        // Chunks before the format and before the samples, one of odd size with its pad byte.
        WavBuilder()
            .chunk("JUNK", {1, 2, 3})
            .fmt(1, 1, 11025, 16)
            .chunk("fact", {4, 0, 0, 0})
            .data(samples)
            .bytes(),
        // The format after the samples.
        WavBuilder().data(samples).fmt(1, 1, 11025, 16).chunk("LIST", list).bytes(),
        // A format chunk longer than 16 bytes (an extension of size 0).
        WavBuilder()
            .chunk("fmt ", {1, 0, 1, 0, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 16, 0, 0, 0})
            .data(samples)
            .bytes(),
    };
    for (const auto& file : files) {
        EXPECT_THAT(decode(file), ElementsAre(10, 20, 30, 40));
    }
}

TEST(ReceiveWavFile, DamagedFilesAreRefusedOrReadOnlyAsFarAsTheyGo) {
    const std::vector<std::uint8_t> canonical = canonical16(11025, {1, 2, 3, 4});
    // 30 bytes end inside the format chunk's body: 12 of RIFF header, 8 of chunk header and only
    // 10 of the 16 bytes that should follow.
    std::vector<std::uint8_t> cutInFormat(canonical.begin(), canonical.begin() + 30);
    std::vector<std::uint8_t> notWave = canonical;
    // Byte 8 is the first letter of WAVE, after the RIFF tag and its size; everything else stays
    // valid.
    notWave[8] = 'X';
    std::vector<std::uint8_t> oddData = canonical;
    oddData.pop_back(); // the last sample half there
    // Offset 40 is the low byte of the data chunk's size. It drops from 8 to 7 to agree with the
    // shortened file, so the half sample is the only irregularity left: three samples are read and
    // the seventh byte is ignored.
    oddData[40] = 7;    // and the data chunk says 7 bytes

    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        // An empty vector is not the same as none: a file with an empty data chunk is accepted and
        // yields no samples.
        std::optional<std::vector<std::int16_t>> expected; // none: refused
    };
    // The oversized claims are treated by where they stand. A data chunk is cut to the bytes
    // present, but a wrong size on an earlier chunk leads past the end, so no data is found. The
    // LIST body starts at 44, and in 32 bits 44 + 0xFFFFFFF0 would wrap to 28, back inside the
    // file. In the stereo row, six bytes hold one whole frame of four, so only its left sample, 1,
    // remains.
    const Case cases[] = {
        {"empty", {}, std::nullopt},
        {"the RIFF header cut short", std::vector<std::uint8_t>(canonical.begin(), canonical.begin() + 11),
         std::nullopt},
        {"not WAVE", notWave, std::nullopt},
        {"cut inside the format chunk", cutInFormat, std::nullopt},
        {"a format chunk of 14 bytes", WavBuilder().fmt(1, 1, 11025, 16, 14).data(le16({1})).bytes(),
         std::nullopt},
        {"a format chunk claiming 4 GB",
         WavBuilder().fmt(1, 1, 11025, 16, 0xFFFFFFFF).data(le16({1})).bytes(), std::nullopt},
        {"no format chunk", WavBuilder().data(le16({1, 2})).bytes(), std::nullopt},
        {"no data chunk", WavBuilder().fmt(1, 1, 11025, 16).chunk("LIST", {1, 2}).bytes(), std::nullopt},
        {"a rate of 0", WavBuilder().fmt(1, 1, 0, 16).data(le16({1, 2})).bytes(), std::nullopt},
        {"no channels", WavBuilder().fmt(1, 0, 11025, 16).data(le16({1, 2})).bytes(), std::nullopt},
        {"ADPCM", WavBuilder().fmt(2, 1, 11025, 4).data(le16({1, 2})).bytes(), std::nullopt},
        {"12-bit PCM", WavBuilder().fmt(1, 1, 11025, 12).data(le16({1, 2})).bytes(), std::nullopt},
        {"64-bit float", WavBuilder().fmt(3, 1, 11025, 64).data(le16({1, 2, 3, 4})).bytes(), std::nullopt},
        {"extensible without its sub-format", WavBuilder().fmt(0xFFFE, 1, 11025, 16).data(le16({1})).bytes(),
         std::nullopt},
        {"a chunk claiming 4 GB before the data",
         WavBuilder().fmt(1, 1, 11025, 16).chunk("LIST", {1, 2}, 0xFFFFFFF0).data(le16({1})).bytes(),
         std::nullopt},
        {"data claiming more than the file holds",
         WavBuilder().fmt(1, 1, 11025, 16).data(le16({5, 6, 7}), 4000).bytes(),
         std::vector<std::int16_t>{5, 6, 7}},
        {"data claiming 4 GB", WavBuilder().fmt(1, 1, 11025, 16).data(le16({5, 6}), 0xFFFFFFFF).bytes(),
         std::vector<std::int16_t>{5, 6}},
        {"a half sample at the end", oddData, std::vector<std::int16_t>{1, 2, 3}},
        {"a half frame of stereo at the end", WavBuilder().fmt(1, 2, 11025, 16).data(le16({1, 2, 3})).bytes(),
         std::vector<std::int16_t>{1}},
        {"an empty data chunk", WavBuilder().fmt(1, 1, 11025, 16).data({}).bytes(),
         std::vector<std::int16_t>{}},
    };
    for (const Case& c : cases) {
        const WavReadResult read = readWavLayout(c.file);
        if (!c.expected) {
            EXPECT_FALSE(read.layout) << c.what;
            // A refusal must also bring a text that says why.
            EXPECT_FALSE(read.problem.isEmpty()) << c.what;
            continue;
        }
        ASSERT_TRUE(read.layout) << c.what << ": " << read.problem.toStdString();
        EXPECT_EQ(monoSamples(c.file, *read.layout), *c.expected) << c.what;
    }
}

TEST(ReceiveWavFile, AutomaticStartSkipsWholeFramesOfTheOffset) {
    // Builds a layout with no file behind it, which is enough because the skip functions take only
    // the layout. 10,000,000 bytes divide evenly into 4-byte frames but leave 4 over with 6-byte
    // ones, so the last row shows that the end is rounded down too.
    const auto layout = [](std::int64_t channels, std::int64_t rate, std::int64_t bits, WavSampleType type) {
        WavLayout l;
        l.channels = channels;
        l.sampleRate = rate;
        l.bitsPerSample = bits;
        l.type = type;
        l.dataOffset = 44;
        l.dataBytes = 10'000'000;
        return l;
    };
    const WavLayout stereo16 = layout(2, 11025, 16, WavSampleType::Signed16);
    const WavLayout mono16 = layout(1, 11025, 16, WavSampleType::Signed16);
    const WavLayout mono8 = layout(1, 8000, 8, WavSampleType::Unsigned8);
    const WavLayout stereo24 = layout(2, 11025, 24, WavSampleType::Signed24);
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();

    struct Case {
        const char* what;
        double seconds;
        const WavLayout& layout;
        std::size_t bytes;
    };
    // The time becomes whole frames first and bytes afterwards: 0.5 * 11025 = 5512.5, cut to 5512
    // frames of 2 bytes, gives 11,024. Working in bytes directly could give 11,025 and split a
    // sample.
    const Case cases[] = {
        {"10 s of 16-bit stereo at 11,025 Hz", 10.0, stereo16, 441'000},
        {"0.5 s of 16-bit mono at 11,025 Hz: 5,512 whole samples", 0.5, mono16, 11'024},
        {"2 s of 8-bit mono at 8,000 Hz", 2.0, mono8, 16'000},
        {"0.5 s of 24-bit stereo at 11,025 Hz", 0.5, stereo24, 5512 * 6},
        {"no offset", 0.0, mono16, 0},
        {"a negative offset counts as 0", -3.0, mono16, 0},
        {"not a number counts as 0", kNaN, mono16, 0},
        {"beyond the end: every whole frame", 1e6, stereo16, 10'000'000},
        {"an infinite offset: every whole frame", kInf, stereo24, 10'000'000 / 6 * 6},
    };
    for (const Case& c : cases) {
        const std::size_t bytes = autoStartSkipBytes(c.seconds, c.layout);
        EXPECT_EQ(bytes, c.bytes) << c.what;
        // A skip that ended inside a frame would start on the wrong channel or in the middle of a
        // sample. The byte and frame versions must also agree, as either may be used to find the
        // start.
        EXPECT_EQ(bytes % c.layout.bytesPerFrame(), 0u) << c.what;
        EXPECT_EQ(autoStartSkipFrames(c.seconds, c.layout) * c.layout.bytesPerFrame(), bytes) << c.what;
    }

    // The samples after a skip begin with the first channel of the frame skipped to.
    const std::vector<std::uint8_t> file =
        WavBuilder().fmt(1, 2, 4, 16).data(le16({1, -1, 2, -2, 3, -3, 4, -4})).bytes();
    const WavLayout read = *readWavLayout(file).layout;
    EXPECT_EQ(autoStartSkipFrames(0.6, read), 2u);
    EXPECT_THAT(monoSamples(file, read, autoStartSkipFrames(0.6, read)), ElementsAre(3, 4));
    EXPECT_TRUE(monoSamples(file, read, autoStartSkipFrames(5.0, read)).empty());
}

// monoSamples checks the layout against the bytes it is given and does not rely on the two coming
// from the same file; a mismatch gives no samples at all, not a partial read.
TEST(ReceiveWavFile, ALayoutThatDoesNotFitTheBytesReadsNothing) {
    const std::vector<std::uint8_t> file = canonical16(8000, {1, 2, 3});
    WavLayout layout = *readWavLayout(file).layout;
    layout.dataBytes = 1000; // more than there is
    EXPECT_TRUE(monoSamples(file, layout).empty());
    // The layout is read afresh so that only the offset is wrong this time. An offset beyond the
    // end needs its own check, since size minus offset would wrap to a huge number in unsigned
    // arithmetic.
    layout = *readWavLayout(file).layout;
    layout.dataOffset = file.size() + 10;
    EXPECT_TRUE(monoSamples(file, layout).empty());
}
