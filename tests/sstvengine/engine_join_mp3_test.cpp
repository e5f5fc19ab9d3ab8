// An MP3 recording of a transmission decoded the way the program does it,
// through the exported entries only: LoadMp3ToBuffer, WriteSBFileToWaveFile
// to a temporary WAV, the WAV's samples from byte 44 on into SstvDecodeBlock.
#include "engine_join_library.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace sstv::test {
namespace {

namespace fs = std::filesystem;

uint32_t u32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

class Mp3Join : public JoinedEngine {
protected:
    void SetUp() override {
        JoinedEngine::SetUp();
        std::string pattern = (fs::temp_directory_path() / "engine_join_mp3_XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
    }
    void TearDown() override {
        JoinedEngine::TearDown();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    fs::path dir;
};

// Damage in the middle of a recording: what the decoder must get past to keep
// the audio on both sides of it.
struct Damage {
    const char* name;
    std::vector<uint8_t> bytes; // put in at the middle of the file; none: the file as encoded
};

// The mean brightness of rows [from, to) of a picture, 0 to 255.
double meanLevel(const Picture& picture, int width, int from, int to) {
    double sum = 0.0;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < width; ++x)
            sum += picture.at(x, y) & 0xFF;
    return sum / (double(width) * (to - from));
}

std::vector<uint8_t> junkBytes(size_t count) {
    std::vector<uint8_t> junk(count);
    uint32_t x = 2463534242u;
    for (uint8_t& b : junk) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return junk;
}

TEST_F(Mp3Join, RecordingDecodesThroughTheTemporaryWave) {
    if (std::system("command -v lame > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "no MP3 encoder: lame is not installed (tools/install-deps.sh installs it)";
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))]; // B/W 8
    Picture sent = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, sent, 0.5);
    const fs::path raw = dir / "picture.raw";
    const fs::path encoded = dir / "picture.mp3";
    {
        std::ofstream out(raw, std::ios::binary);
        for (int16_t s : audio) {
            const auto v = static_cast<uint16_t>(s);
            out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>(v >> 8));
        }
    }
    const std::string command =
        "lame --quiet -r -s 44.1 --bitwidth 16 --signed --little-endian -m m -b 128 '" + raw.string() +
        "' '" + encoded.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> clean;
    {
        std::ifstream in(encoded, std::ios::binary);
        clean.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    const Damage damages[] = {
        {"as encoded", {}},
        {"1,000 junk bytes", junkBytes(1000)},
        {"1,000 zero bytes", std::vector<uint8_t>(1000, 0)},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Into the header of a frame past the middle: the decoder has to search on past the damage
        // and the rest of that frame, well over a kilobyte, for the next good header.
        size_t at = clean.size() / 2;
        while (at + 1 < clean.size() && !(clean[at] == 0xFF && (clean[at + 1] & 0xE0) == 0xE0))
            ++at;
        ++at;
        std::vector<uint8_t> file = clean;
        file.insert(file.begin() + static_cast<std::ptrdiff_t>(at), damage.bytes.begin(), damage.bytes.end());
        const fs::path mp3 = dir / "recording.mp3";
        std::ofstream(mp3, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

        std::vector<uint8_t> descriptor(SSTV_MP3_DESCRIPTOR_BYTES, 0);
        ASSERT_EQ(entry<int64_t (*)(const char*, void*)>("LoadMp3ToBuffer")(mp3.c_str(), descriptor.data()),
                  1);
        // The three values the program logs, and the descriptor's own marks.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(descriptor.data()), 4), "SBD1");
        EXPECT_EQ(u32(&descriptor[4]), 1u);
        EXPECT_EQ(u32(&descriptor[8]), 44100u);
        EXPECT_EQ(u32(&descriptor[12]), 1u);
        EXPECT_NEAR(static_cast<double>(u32(&descriptor[16])), static_cast<double>(audio.size()), 1152.0);

        const fs::path wave = dir / "SSTV.WAV";
        ASSERT_EQ(
            entry<int64_t (*)(void*, const char*)>("WriteSBFileToWaveFile")(descriptor.data(), wave.c_str()),
            1);
        std::ifstream in(wave, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 1000u);
        EXPECT_EQ(u16(&bytes[22]), 1u) << "channels";
        EXPECT_EQ(u32(&bytes[24]), 44100u) << "rate";
        EXPECT_EQ(u16(&bytes[34]), 16u) << "bits";
        std::vector<int16_t> samples((bytes.size() - 44) / 2);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<int16_t>(u16(&bytes[44 + 2 * i]));

        // Black again, in place: the engine holds the picture's address.
        std::fill(received.pixels.begin(), received.pixels.end(), 0xFF000000u);
        listen();
        ASSERT_EQ(entry<int64_t (*)(int64_t, const int16_t*, int64_t, int64_t)>("SstvDecodeBlock")(
                      static_cast<int64_t>(samples.size()), samples.data(), 0, 44100),
                  static_cast<int64_t>(samples.size()));
        ASSERT_TRUE(waitUntil([] { return state() == SSTV_DECODE_FINISHED; }, std::chrono::seconds(20)));
        EXPECT_EQ(status().u32(SSTV_STATUS_VIS_CODE), 2u);
        const Picture expected = modeView(mode, sent);
        if (damage.bytes.empty()) {
            const double db = psnr(expected, received, mode.width, mode.height);
            std::printf("B/W 8 through MP3 at 128 kbit/s: %.2f dB\n", db);
            EXPECT_GE(db, 30.0);
            continue;
        }
        // The frame the damage broke is lost, so the lines after it start a little early (and the
        // slant fitted over the whole picture leans a little for it); the picture is good before
        // the damage and goes on to its last line after it.
        const int before = mode.height * 2 / 5;
        const double db = psnr(expected, received, mode.width, before);
        std::printf("B/W 8 through MP3 with %s: %.2f dB before the damage\n", damage.name, db);
        EXPECT_GE(db, 25.0);
        EXPECT_EQ(status().u32(SSTV_STATUS_NUM_LINES_RECEIVED), static_cast<uint32_t>(mode.height))
            << "lines received";
        const int lastQuarter = mode.height * 3 / 4;
        EXPECT_NEAR(meanLevel(received, mode.width, lastQuarter, mode.height),
                    meanLevel(expected, mode.width, lastQuarter, mode.height), 25.0)
            << "the picture after the damage";
    }
}

} // namespace
} // namespace sstv::test
