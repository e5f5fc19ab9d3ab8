// sstv-bench decode on a recording of two transmissions: every picture is
// written (OUT.png, then OUT-2.png) and named by its own MODE: line.
#include "BenchTempDir.h"
#include "bench/PngFile.h"
#include "bench/WavFile.h"
#include "modem/ModeTable.h"
#include "modem/Modulator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace bench {
namespace {

// Runs the decode command as a separate process on generated audio and judges it by its printed
// text and the PNG files it leaves. A grey ramp is modulated for each named mode, the sample runs
// are joined into one WAV file, and the pictures read back are checked for size and ramp. A second
// test feeds silence and expects no picture. Every run works in its own temporary folder, which
// must outlive the command and the reading of its results.
const sstv::ModeSpec& modeNamed(std::string_view name) {
    for (const sstv::ModeSpec& m : sstv::modeTable())
        if (m.name == name)
            return m;
    throw std::runtime_error("no mode");
}

// The transmission of a grey ramp across 160 pixels (both modes' width) in
// `mode`, with `pauseSeconds` after it.
std::vector<int16_t> transmission(const sstv::ModeSpec& mode, double pauseSeconds) {
    std::vector<uint32_t> pixels(1024 * 768);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The ramp reaches white at the picture's last column: x = 0 gives 0, x = 5 gives 8, x =
        // 154 gives 246 and x = 159 gives 255. Columns beyond that are held at 255.
        const uint32_t v = static_cast<uint32_t>(std::min<size_t>(255, (i % 1024) * 255 / 159));
        pixels[i] = 0xFF000000u | v << 16 | v << 8 | v;
    }
    // A row is 1024 pixels of 4 bytes, hence 4096. The view only points into pixels, which must
    // therefore stay alive until render returns.
    const sstv::BitmapView view{reinterpret_cast<uint8_t*>(pixels.data()), 4096, 4, 768};
    std::vector<int16_t> out(static_cast<size_t>(sstv::Modulator::totalSamples(mode, pauseSeconds)));
    // The buffer is allocated for totalSamples, then cut to the count render reports.
    out.resize(static_cast<size_t>(
        sstv::Modulator::render(mode, view, pauseSeconds, out.data(), static_cast<int64_t>(out.size()))));
    return out;
}

std::string run(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return text;
    std::array<char, 256> buffer{};
    // A line longer than the buffer arrives in pieces, which the appending joins again.
    while (fgets(buffer.data(), buffer.size(), pipe))
        text += buffer.data();
    pclose(pipe);
    return text;
}

TEST(BenchDecode, EveryPictureOfAFileIsWrittenAndNamed) {
    const BenchTempDir folder("bench-decode");
    const std::filesystem::path& dir = folder.path();
    std::vector<int16_t> audio = transmission(modeNamed("B/W 8"), 1.0);
    const std::vector<int16_t> second = transmission(modeNamed("Robot 24"), 1.0);
    audio.insert(audio.end(), second.begin(), second.end());
    const std::string in = (dir / "two.wav").string();
    ASSERT_TRUE(writeWav(in, audio, 44100));

    const std::string out = (dir / "pic.png").string();
    const std::string text = run(std::string(STATION_SSTV_BENCH_PATH) + " decode '" + in + "' '" + out + "'");
    EXPECT_NE(text.find("MODE: B/W 8\n"), std::string::npos) << text;
    EXPECT_NE(text.find("MODE: Robot 24\n"), std::string::npos) << text;
    // This comparison needs the two checks above it: a missing second line would be found at npos,
    // the largest value, and would pass here.
    EXPECT_LT(text.find("MODE: B/W 8\n"), text.find("MODE: Robot 24\n")) << text;
    size_t lines = 0;
    for (size_t at = text.find("MODE: "); at != std::string::npos; at = text.find("MODE: ", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << text;
    // Each file holds its own picture: its size, and its ramp.
    const std::pair<std::string, std::pair<int, int>> files[] = {{"pic.png", {160, 120}},
                                                                 {"pic-2.png", {160, 120}}};
    for (const auto& [name, size] : files) {
        std::vector<uint32_t> pixels;
        int w = 0, h = 0;
        ASSERT_TRUE(readPng((dir / name).string(), pixels, w, h)) << name;
        EXPECT_EQ(w, size.first) << name;
        EXPECT_EQ(h, size.second) << name;
        const auto grey = [&](int x) {
            // readPng's buffer keeps 1024 pixels per row whatever the picture's width. The middle
            // row is sampled, and one colour byte is enough for a grey.
            return static_cast<int>(pixels[static_cast<size_t>(h / 2) * 1024 + x] & 0xFF);
        };
        // Sent as 8 and 246, the two samples have room for loss in the transmission, while a flat
        // picture fails one of the limits.
        EXPECT_LT(grey(5), 40) << name;
        EXPECT_GT(grey(w - 6), 215) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "pic-3.png"));
}

TEST(BenchDecode, AFileWithoutAPictureSaysSo) {
    const BenchTempDir folder("bench-decode-none");
    const std::filesystem::path& dir = folder.path();
    const std::string in = (dir / "quiet.wav").string();
    ASSERT_TRUE(writeWav(in, std::vector<int16_t>(44100 * 3, 0), 44100));
    const std::string text = run(std::string(STATION_SSTV_BENCH_PATH) + " decode '" + in + "' '" +
                                 (dir / "none.png").string() + "'");
    // The whole output is compared, so any further line printed to standard output fails the test.
    EXPECT_EQ(text, "MODE: none\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

} // namespace
} // namespace bench
