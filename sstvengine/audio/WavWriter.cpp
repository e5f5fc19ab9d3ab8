#include "audio/WavWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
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

bool failed(const std::string& path, std::string* error, std::string why) {
    removeStaleFile(path);
    if (error != nullptr) {
        *error = std::move(why);
    }
    return false;
}

} // namespace

void removeStaleFile(const std::string& path) {
    // unlink, unlike remove, never takes a directory away.
    if (!path.empty()) {
        ::unlink(path.c_str());
    }
}

bool writeWaveFile(const std::string& path, const DecodedSound& sound, std::string* error) {
    if (path.empty()) {
        return failed(path, error, "no path");
    }
    if (sound.rate == 0 || sound.channels < 1 || sound.channels > 2) {
        return failed(path, error, "not a sound that can be written");
    }
    const std::uint64_t frames = sound.frames();
    const std::uint64_t dataBytes = frames * 2;
    if (dataBytes > 0xFFFFFFFFull - 36) {
        return failed(path, error, "too long for a WAV file");
    }

    unsigned char header[kHeaderBytes];
    std::memcpy(header, "RIFF", 4);
    putU32(header + 4, static_cast<std::uint32_t>(36 + dataBytes));
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putU32(header + 16, 16);             // fmt chunk size
    putU16(header + 20, 1);              // PCM
    putU16(header + 22, 1);              // mono
    putU32(header + 24, sound.rate);     // sample rate
    putU32(header + 28, sound.rate * 2); // byte rate
    putU16(header + 32, 2);              // block alignment
    putU16(header + 34, 16);             // bits per sample
    std::memcpy(header + 36, "data", 4);
    putU32(header + 40, static_cast<std::uint32_t>(dataBytes));

    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) {
        return failed(path, error,
                      std::string("cannot create a file beside ") + path + ": " + std::strerror(errno));
    }
    temporary.assign(name.data());
    ::fchmod(fd, 0644); // mkstemp's 0600 would hide the file from other readers
    std::FILE* file = ::fdopen(fd, "wb");
    if (file == nullptr) {
        ::close(fd);
        std::remove(temporary.c_str());
        return failed(path, error, "cannot write " + temporary);
    }

    bool ok = std::fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes;
    unsigned char block[8192];
    std::size_t fill = 0;
    for (std::uint64_t frame = 0; ok && frame < frames; ++frame) {
        int value = sound.samples[frame * sound.channels];
        if (sound.channels == 2) {
            value = (value + sound.samples[frame * 2 + 1]) / 2;
        }
        putU16(block + fill, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
        fill += 2;
        if (fill == sizeof block) {
            ok = std::fwrite(block, 1, fill, file) == fill;
            fill = 0;
        }
    }
    if (ok && fill > 0) {
        ok = std::fwrite(block, 1, fill, file) == fill;
    }
    ok = (std::fclose(file) == 0) && ok;
    if (!ok) {
        std::remove(temporary.c_str());
        return failed(path, error, "writing " + path + " failed");
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        return failed(path, error, "cannot rename into " + path + ": " + why);
    }
    return true;
}

} // namespace sstv::audio
