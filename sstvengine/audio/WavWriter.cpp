/*
 * Streams a sound into a temporary file and renames that to the final path only once everything
 * has been written. The constructor opens the file and writes a placeholder header, append() adds
 * samples and counts frames, and finish() rewrites the header from that count. Failures don't
 * throw: the first is kept in problem_, which turns later append() calls away and sends finish()
 * down its failure path.
 */
#include "audio/WavWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sstv::audio {

namespace {

constexpr std::size_t kHeaderBytes = 44;

void putU16(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void putU32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

void header(unsigned char* at, std::uint32_t rate, std::uint64_t frames) {
    // Fits in 32 bits because append() stops at kMostFrames: 2147483629 frames give 4294967258
    // data bytes, and adding 36 still doesn't wrap.
    const auto dataBytes = static_cast<std::uint32_t>(frames * 2);
    std::memcpy(at, "RIFF", 4);
    putU32(at + 4, 36 + dataBytes);
    std::memcpy(at + 8, "WAVEfmt ", 8);
    putU32(at + 16, 16);       // fmt chunk size
    putU16(at + 20, 1);        // PCM
    putU16(at + 22, 1);        // mono
    putU32(at + 24, rate);     // sample rate
    putU32(at + 28, rate * 2); // byte rate
    putU16(at + 32, 2);        // block alignment
    putU16(at + 34, 16);       // bits per sample
    std::memcpy(at + 36, "data", 4);
    putU32(at + 40, dataBytes);
}

} // namespace

void removeStaleFile(const std::string& path) {
    // unlink, unlike remove, never takes a directory away.
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
}

MonoWaveWriter::MonoWaveWriter(std::string path, std::uint32_t rate, bool shared)
    : path_(std::move(path)), rate_(rate) {
    if (path_.empty()) {
        fail("no path");
        return;
    }
    if (rate_ == 0) {
        fail("not a sound that can be written");
        return;
    }
    // The temporary file shares the target's directory, so the rename stays within one filesystem.
    std::string pattern = path_ + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        fail(std::string("cannot create a file beside ") + path_ + ": " + std::strerror(errno));
        return;
    }
    // Recorded before fdopen() can fail, because the destructor removes only a file whose name is
    // held here.
    temporary_.assign(name.data());
    if (shared) {
        ::fchmod(fd, 0644); // mkstemp's 0600 would hide the file from other readers
    }
    file_ = ::fdopen(fd, "wb");
    if (file_ == nullptr) {
        ::close(fd);
        fail("cannot write " + temporary_);
        return;
    }
    // The sizes are set once the sound is known.
    unsigned char head[kHeaderBytes];
    header(head, rate_, 0);
    if (std::fwrite(head, 1, kHeaderBytes, file_) != kHeaderBytes) {
        fail("writing " + path_ + " failed");
    }
}

MonoWaveWriter::~MonoWaveWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
    }
}

bool MonoWaveWriter::fail(std::string why) {
    // Only the first reason is kept, as later failures tend to follow from it.
    if (problem_.empty()) {
        problem_ = std::move(why);
    }
    return false;
}

bool MonoWaveWriter::append(const std::int16_t* samples, std::size_t frames, unsigned channels) {
    if (!problem_.empty()) {
        return false;
    }
    if (channels < 1 || channels > 2) {
        return fail("not a sound that can be written");
    }
    // Subtracting avoids the wrap that frames_ + frames could have; frames_ never exceeds
    // kMostFrames.
    if (frames > kMostFrames - frames_) {
        return fail("too long for a WAV file");
    }
    unsigned char block[8192];
    std::size_t fill = 0;
    for (std::size_t frame = 0; frame < frames; ++frame) {
        int value = samples[frame * channels];
        if (channels == 2) {
            // The sum is an int, so two 16-bit samples can't overflow it. Division rounds towards
            // zero: -3 and 0 give -1.
            value = (value + samples[frame * 2 + 1]) / 2;
        }
        putU16(block + fill, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
        fill += 2;
        // Flushes every 4096 samples and again at the last frame, so no samples wait in block
        // between calls.
        if (fill == sizeof block || frame + 1 == frames) {
            if (std::fwrite(block, 1, fill, file_) != fill) {
                return fail("writing " + path_ + " failed");
            }
            fill = 0;
        }
    }
    frames_ += frames;
    return true;
}

bool MonoWaveWriter::finish(std::string* error) {
    if (problem_.empty()) {
        unsigned char head[kHeaderBytes];
        header(head, rate_, frames_);
        if (std::fseek(file_, 0, SEEK_SET) != 0 ||
            std::fwrite(head, 1, kHeaderBytes, file_) != kHeaderBytes) {
            fail("writing " + path_ + " failed");
        }
    }
    if (file_ != nullptr) {
        // Closing flushes stdio's buffer, so a full disk may show only here; the result has to be
        // known before the rename.
        if (std::fclose(file_) != 0) {
            fail("writing " + path_ + " failed");
        }
        file_ = nullptr;
    }
    if (problem_.empty() && std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        fail("cannot rename into " + path_ + ": " + std::strerror(errno));
    }
    if (problem_.empty()) {
        // The temporary name no longer exists, and clearing it leaves the destructor nothing to
        // remove.
        temporary_.clear();
        return true;
    }
    removeStaleFile(path_);
    if (error != nullptr) {
        *error = problem_;
    }
    return false;
}

bool writeWaveFile(const std::string& path, const DecodedSound& sound, std::string* error) {
    MonoWaveWriter writer(path, sound.rate);
    if (sound.channels < 1 || sound.channels > 2) {
        // Going through the writer lets finish() clear the path and report the error as for any
        // other failure.
        writer.append(nullptr, 0, 0); // refused as a sound that cannot be written
    } else {
        writer.append(sound.samples.data(), static_cast<std::size_t>(sound.frames()), sound.channels);
    }
    return writer.finish(error);
}

} // namespace sstv::audio
