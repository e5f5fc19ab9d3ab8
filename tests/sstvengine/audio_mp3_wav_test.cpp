// MP3 files in, WAV files out, and damaged or forged input refused cleanly.
#include "audio/AudioEngine.h"
#include "audio/Mp3Decoder.h"
#include "audio/NullAudioBackend.h"
#include "audio/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace sstv::audio {
namespace {

namespace fs = std::filesystem;

class TempDir {
public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "audio_mp3_wav_XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(path_), {}));
    }

private:
    fs::path path_;
};

bool haveLame() {
    return std::system("command -v lame > /dev/null 2>&1") == 0;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u32(const unsigned char* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | std::uint32_t{at[3]} << 24;
}
std::uint16_t u16(const unsigned char* at) {
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

// A 1000 Hz tone in the left channel (and silence in the right, when stereo)
// encoded at the given rate by the system's MP3 encoder.
std::string makeMp3(const TempDir& dir, const std::string& name, int rate, int channels, std::size_t frames,
                    const std::string& options = "") {
    std::vector<unsigned char> raw;
    for (std::size_t i = 0; i < frames; ++i) {
        const auto left = static_cast<std::int16_t>(
            std::lround(16000.0 * std::sin(2.0 * std::acos(-1.0) * 1000.0 * i / rate)));
        for (int c = 0; c < channels; ++c) {
            const auto value = static_cast<std::uint16_t>(c == 0 ? left : 0);
            raw.push_back(static_cast<unsigned char>(value & 0xFF));
            raw.push_back(static_cast<unsigned char>(value >> 8));
        }
    }
    const std::string rawPath = dir.file(name + ".raw");
    const std::string mp3Path = dir.file(name + ".mp3");
    writeBytes(rawPath, raw);
    const std::string khz = std::to_string(rate / 1000.0);
    const std::string command = "lame --quiet -r -s " + khz + " --resample " + khz +
                                " --bitwidth 16 --signed --little-endian -m " + (channels == 1 ? "m" : "s") +
                                " -b 128 " + options + " '" + rawPath + "' '" + mp3Path + "' > /dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return mp3Path;
}

int zeroCrossings(const unsigned char* samples, std::size_t count) {
    int crossings = 0;
    for (std::size_t i = 1; i < count; ++i) {
        const auto a = static_cast<std::int16_t>(u16(samples + 2 * (i - 1)));
        const auto b = static_cast<std::int16_t>(u16(samples + 2 * i));
        crossings += (a < 0) != (b < 0) ? 1 : 0;
    }
    return crossings;
}

TEST(Mp3ToWave, DecodesRateChannelsAndLengthAndWritesACanonicalMonoWave) {
    if (!haveLame()) {
        GTEST_SKIP() << "no MP3 encoder: lame is not installed (tools/install-deps.sh installs it)";
    }
    struct Case {
        int rate;
        int channels;
        std::size_t frames;
        int peak; // of the mono WAV: stereo is the mean of a 16000 tone and silence
    };
    TempDir dir;
    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    for (const Case& c :
         {Case{22050, 1, 33075, 16000}, Case{44100, 2, 44100, 8000}, Case{8000, 1, 16000, 16000}}) {
        const std::string name = std::to_string(c.rate) + "_" + std::to_string(c.channels);
        const std::string mp3 = makeMp3(dir, name, c.rate, c.channels, c.frames);

        std::vector<unsigned char> descriptor(10000, 0);
        ASSERT_TRUE(engine.loadMp3(mp3.c_str(), descriptor.data())) << name;
        EXPECT_EQ(u32(&descriptor[8]), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(u32(&descriptor[12]), static_cast<std::uint32_t>(c.channels));
        const std::uint32_t frames = u32(&descriptor[16]);
        // The encoder's delay and padding are removed by gapless decoding.
        EXPECT_NEAR(static_cast<double>(frames), static_cast<double>(c.frames), 1152.0) << name;

        const std::string wav = dir.file(name + ".wav");
        ASSERT_TRUE(engine.writeWave(descriptor.data(), wav.c_str())) << name;
        const std::vector<unsigned char> bytes = readBytes(wav);
        ASSERT_EQ(bytes.size(), 44u + 2u * frames);
        EXPECT_EQ(std::memcmp(bytes.data(), "RIFF", 4), 0);
        EXPECT_EQ(u32(&bytes[4]), 36u + 2u * frames);
        EXPECT_EQ(std::memcmp(&bytes[8], "WAVEfmt ", 8), 0);
        EXPECT_EQ(u32(&bytes[16]), 16u);
        EXPECT_EQ(u16(&bytes[20]), 1u) << "PCM";
        EXPECT_EQ(u16(&bytes[22]), 1u) << "mono";
        EXPECT_EQ(u32(&bytes[24]), static_cast<std::uint32_t>(c.rate));
        EXPECT_EQ(u32(&bytes[28]), static_cast<std::uint32_t>(c.rate * 2));
        EXPECT_EQ(u16(&bytes[32]), 2u);
        EXPECT_EQ(u16(&bytes[34]), 16u);
        EXPECT_EQ(std::memcmp(&bytes[36], "data", 4), 0);
        EXPECT_EQ(u32(&bytes[40]), 2u * frames);

        // The sound survived: a 1000 Hz tone at the expected level.
        const double seconds = static_cast<double>(frames) / c.rate;
        EXPECT_NEAR(zeroCrossings(&bytes[44], frames) / seconds, 2000.0, 40.0) << name;
        int peak = 0;
        for (std::size_t i = 0; i < frames; ++i) {
            peak = std::max(peak,
                            std::abs(static_cast<int>(static_cast<std::int16_t>(u16(&bytes[44 + 2 * i])))));
        }
        EXPECT_NEAR(peak, c.peak, c.peak * 0.1) << name;
    }
}

// Two recordings joined into one file, the second at another rate and
// channel count: the whole file comes out as one sound in the first part's
// format, the second part resampled and mixed down, its tone kept.
TEST(Mp3ToWave, AChangeOfRateAndChannelsMidwayIsConverted) {
    if (!haveLame()) {
        GTEST_SKIP() << "no MP3 encoder: lame is not installed (tools/install-deps.sh installs it)";
    }
    TempDir dir;
    std::vector<unsigned char> joined = readBytes(makeMp3(dir, "first", 44100, 1, 88200));
    const std::vector<unsigned char> second = readBytes(makeMp3(dir, "second", 22050, 2, 44100));
    joined.insert(joined.end(), second.begin(), second.end());
    const std::string path = dir.file("joined.mp3");
    writeBytes(path, joined);

    std::string error;
    const std::optional<DecodedSound> sound = decodeMp3File(path, &error);
    ASSERT_TRUE(sound) << error;
    EXPECT_EQ(sound->rate, 44100u);
    EXPECT_EQ(sound->channels, 1u);
    // Both parts, two seconds each (the second keeps its encoder's delay and padding).
    EXPECT_NEAR(static_cast<double>(sound->frames()), 4.0 * 44100, 0.1 * 44100);
    auto crossingsPerSecond = [&](std::size_t from, std::size_t to) {
        int crossings = 0;
        for (std::size_t i = from + 1; i < to; ++i) {
            crossings += (sound->samples[i - 1] < 0) != (sound->samples[i] < 0) ? 1 : 0;
        }
        return crossings / (static_cast<double>(to - from) / 44100.0);
    };
    EXPECT_NEAR(crossingsPerSecond(22050, 66150), 2000.0, 40.0) << "first part";
    EXPECT_NEAR(crossingsPerSecond(110250, 154350), 2000.0, 40.0) << "second part, from 22050 Hz stereo";
}

TEST(Mp3ToWave, AMissingOrDamagedFileFailsAndLeavesNoWaveBehind) {
    TempDir dir;
    const std::string text = dir.file("notes.mp3");
    writeBytes(text, std::vector<unsigned char>(5000, 'x'));
    const std::string zeros = dir.file("zeros.mp3");
    writeBytes(zeros, std::vector<unsigned char>(5000, 0));
    const std::string empty = dir.file("empty.mp3");
    writeBytes(empty, {});
    fs::create_directory(dir.file("folder.mp3"));

    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    for (const std::string& path : {dir.file("missing.mp3"), text, zeros, empty, dir.file("folder.mp3")}) {
        std::vector<unsigned char> descriptor(10000, 0xAB);
        EXPECT_FALSE(engine.loadMp3(path.c_str(), descriptor.data())) << path;
        EXPECT_TRUE(std::all_of(descriptor.begin(), descriptor.end(), [](unsigned char b) { return b == 0; }))
            << "a failed load leaves a zeroed descriptor: " << path;

        // The WAV of an earlier conversion must not pass for this one.
        const std::string wav = dir.file("SSTV.WAV");
        writeBytes(wav, std::vector<unsigned char>(2000, 1));
        EXPECT_FALSE(engine.writeWave(descriptor.data(), wav.c_str()));
        EXPECT_FALSE(fs::exists(wav)) << "stale file left after " << path;
    }
    std::vector<unsigned char> descriptor(10000, 0);
    EXPECT_FALSE(engine.loadMp3(nullptr, descriptor.data()));
    EXPECT_FALSE(engine.loadMp3(text.c_str(), nullptr));
    EXPECT_FALSE(engine.writeWave(descriptor.data(), nullptr));
}

TEST(Mp3ToWave, ForgedOrLapsedDescriptorsAreRefused) {
    if (!haveLame()) {
        GTEST_SKIP() << "no MP3 encoder: lame is not installed (tools/install-deps.sh installs it)";
    }
    TempDir dir;
    const std::string mp3 = makeMp3(dir, "tone", 8000, 1, 8000);
    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    std::vector<unsigned char> good(10000, 0);
    ASSERT_TRUE(engine.loadMp3(mp3.c_str(), good.data()));
    const std::string wav = dir.file("out.wav");

    struct Forgery {
        std::size_t offset;
        unsigned char value;
    };
    for (const Forgery& f : {Forgery{0, 0}, Forgery{4, 2}, Forgery{8, 0x41}, Forgery{12, 2},
                             Forgery{16, 0x99}, Forgery{20, 0x77}, Forgery{23, 0x10}}) {
        std::vector<unsigned char> forged = good;
        forged[f.offset] = f.value;
        EXPECT_FALSE(engine.writeWave(forged.data(), wav.c_str())) << "byte " << f.offset;
        EXPECT_FALSE(fs::exists(wav));
    }
    EXPECT_FALSE(engine.writeWave(nullptr, wav.c_str()));

    // Written once, the sound is gone: its descriptor lapses.
    ASSERT_TRUE(engine.writeWave(good.data(), wav.c_str()));
    EXPECT_FALSE(engine.writeWave(good.data(), wav.c_str()));
    EXPECT_FALSE(fs::exists(wav));

    // A sound never written goes when the next one is loaded.
    std::vector<unsigned char> unwritten(10000, 0);
    ASSERT_TRUE(engine.loadMp3(mp3.c_str(), unwritten.data()));
    std::vector<unsigned char> later(10000, 0);
    ASSERT_TRUE(engine.loadMp3(mp3.c_str(), later.data()));
    EXPECT_FALSE(engine.writeWave(unwritten.data(), wav.c_str()));
    EXPECT_TRUE(engine.writeWave(later.data(), wav.c_str()));
}

// This process's resident memory in bytes, from the kernel's own count: now ("VmRSS") or at its
// peak ("VmHWM").
std::uint64_t residentBytes(const char* field = "VmRSS") {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stoull(line.substr(prefix.size())) * 1024;
        }
    }
    return 0;
}

// Starts the kernel's count of the peak afresh; false where it cannot be.
bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

// A joined file whose first tenth of a second is 48 kHz stereo and the rest 8 kHz mono decodes as
// 48 kHz stereo throughout, twelve times the bytes its length at 8 kHz would take: no file's sound
// is held in memory whole, and files decoded and written one after another do not pile up.
TEST(Mp3ToWave, FilesDecodedOneAfterAnotherHoldOneSoundAtMost) {
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer keeps freed blocks in its quarantine (256 MB) instead of giving them back,
    // so resident memory says nothing about what the engine still holds; the plain build checks it.
    GTEST_SKIP() << "resident memory is not measurable under AddressSanitizer's quarantine";
#endif
    if (!haveLame()) {
        GTEST_SKIP() << "no MP3 encoder: lame is not installed (tools/install-deps.sh installs it)";
    }
    TempDir dir;
    // No information frame in the head: it would give the length of the head alone.
    const std::vector<unsigned char> head = readBytes(makeMp3(dir, "head", 48000, 2, 4800, "-t"));
    std::vector<unsigned char> joined = readBytes(makeMp3(dir, "tail", 8000, 1, 8000 * 300));
    joined.insert(joined.begin(), head.begin(), head.end());
    const std::string mp3 = dir.file("joined.mp3");
    writeBytes(mp3, joined);

    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    const std::string wav = dir.file("out.wav");
    std::uint64_t soundBytes = 0;
    std::uint64_t afterFirst = 0;
    for (int file = 0; file < 5; ++file) {
        std::vector<unsigned char> descriptor(10000, 0);
        const bool peakCounted = resetPeakResident();
        const std::uint64_t before = residentBytes();
        ASSERT_TRUE(engine.loadMp3(mp3.c_str(), descriptor.data()));
        ASSERT_EQ(u32(&descriptor[8]), 48000u);
        ASSERT_EQ(u32(&descriptor[12]), 2u);
        soundBytes = std::uint64_t{u32(&descriptor[16])} * 2 * 2;
        // Above the most that the C library's allocator keeps for reuse rather than give back (32 MB).
        ASSERT_GT(soundBytes, std::uint64_t{40} << 20);
        ASSERT_TRUE(engine.writeWave(descriptor.data(), wav.c_str()));
        // Decoded a block at a time into a file: the sound never sits in memory whole.
        if (peakCounted) {
            EXPECT_LT(residentBytes("VmHWM"), before + soundBytes / 8)
                << "file " << file + 1 << ": peak " << residentBytes("VmHWM") / 1000000 << " MB from "
                << before / 1000000 << " MB";
        }
        const std::uint64_t resident = residentBytes();
        ASSERT_GT(resident, 0u);
        if (file == 0) {
            afterFirst = resident;
        } else {
            EXPECT_LT(resident, afterFirst + soundBytes) << "after file " << file + 1 << ": " << resident / 1000000
                                                         << " MB against " << afterFirst / 1000000 << " MB";
        }
    }
}

TEST(WavWriter, ReplacesAFileWholeOrLeavesNothing) {
    TempDir dir;
    DecodedSound sound;
    sound.rate = 11025;
    sound.channels = 2;
    sound.samples = {100, 300, -100, -300, 32767, 32767, -32768, -32768};
    const std::string wav = dir.file("out.wav");
    writeBytes(wav, std::vector<unsigned char>(5000, 7));
    ASSERT_TRUE(writeWaveFile(wav, sound));
    const std::vector<unsigned char> bytes = readBytes(wav);
    ASSERT_EQ(bytes.size(), 44u + 8u);
    const std::int16_t mono[] = {200, -200, 32767, -32768};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(static_cast<std::int16_t>(u16(&bytes[44 + 2 * i])), mono[i]) << "mean of both channels";
    }
    EXPECT_EQ(dir.entries(), 1u) << "no temporary file left beside it";

    std::string error;
    EXPECT_FALSE(writeWaveFile(dir.file("no/such/folder/out.wav"), sound, &error));
    EXPECT_FALSE(error.empty());
    DecodedSound broken;
    EXPECT_FALSE(writeWaveFile(wav, broken));
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_EQ(dir.entries(), 0u);

    // A block at a time: one frame more than a WAV file's sizes count is refused before a byte of
    // it is written, and what came before is not left as a file.
    {
        MonoWaveWriter writer(wav, 8000);
        const std::int16_t first[] = {5, 6};
        EXPECT_TRUE(writer.append(first, 2, 1));
        EXPECT_FALSE(writer.append(first, MonoWaveWriter::kMostFrames - 1, 1));
        EXPECT_FALSE(writer.finish(&error));
        EXPECT_EQ(error, "too long for a WAV file");
    }
    EXPECT_FALSE(fs::exists(wav));
    EXPECT_EQ(dir.entries(), 0u);
}

// A folder given as the WAV path is the user's: neither a refused descriptor
// nor a write that cannot replace it takes it away, empty or not.
TEST(WavWriter, NeverRemovesAFolderGivenAsThePath) {
    TempDir dir;
    DecodedSound sound;
    sound.rate = 8000;
    sound.channels = 1;
    sound.samples = {1, 2, 3, 4};
    AudioEngine engine(std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::Manual));
    const std::vector<unsigned char> refused(10000, 0);

    for (const bool withFile : {false, true}) {
        const std::string folder = dir.file(withFile ? "full.wav" : "empty.wav");
        fs::create_directory(folder);
        if (withFile) {
            writeBytes(folder + "/keep.txt", {1, 2, 3});
        }
        EXPECT_FALSE(engine.writeWave(refused.data(), folder.c_str())) << folder;
        EXPECT_TRUE(fs::is_directory(folder)) << "refused descriptor: " << folder;
        std::string error;
        EXPECT_FALSE(writeWaveFile(folder, sound, &error)) << folder;
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(fs::is_directory(folder)) << "failed rename: " << folder;
        EXPECT_EQ(fs::exists(folder + "/keep.txt"), withFile);
    }
    EXPECT_EQ(dir.entries(), 2u) << "no temporary file left beside the folders";
}

} // namespace
} // namespace sstv::audio
