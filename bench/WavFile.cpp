/*
 * Turns PCM WAV files into 16-bit mono samples and writes such samples back. Opening walks the
 * chunks up to the samples, records the format and leaves the file standing at the first sample;
 * reading then continues from that position, so it needs a successful open first and successive
 * calls deliver successive frames. The whole-file reader joins the two steps, while the writer
 * shares nothing with them and puts out a fixed 44-byte header before the samples.
 */
#include "WavFile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace bench {
namespace {

// Builds the value from little-endian bytes, whatever the host's order: 44 AC 00 00 gives 44100.
// The top byte is widened to unsigned before its shift, since 0x80 or more would otherwise reach
// the sign bit of an int.
uint32_t u32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
uint16_t u16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Frames converted at a time from a file that is not 16-bit mono.
constexpr size_t kPieceFrames = 16384;

} // namespace

bool WavReader::open(const std::string& path, std::string& error) {
    // Cleared first, so a reader used again does not keep the previous file's format or frame
    // count when this open fails.
    format_ = {};
    left_ = 0;
    std::error_code failed;
    const uintmax_t size = std::filesystem::file_size(path, failed);
    file_.reset(failed ? nullptr : std::fopen(path.c_str(), "rb"));
    if (!file_) {
        error = "cannot open " + path;
        return false;
    }
    std::FILE* const f = file_.get();
    unsigned char head[12];
    if (std::fread(head, 1, sizeof head, f) != sizeof head || std::memcmp(head, "RIFF", 4) != 0 ||
        std::memcmp(head + 8, "WAVE", 4) != 0) {
        error = "not a WAV file";
        return false;
    }
    // Only the chunks' headers are read on the way to the samples.
    uintmax_t pos = 12;
    bool haveFormat = false;
    // A whole 8-byte header must fit, which also keeps size - body below from wrapping under zero.
    while (pos + 8 <= size) {
        unsigned char chunk[8];
        // Seeks from the absolute position each round, because a format chunk may have been read
        // only in part.
        if (fseeko(f, static_cast<off_t>(pos), SEEK_SET) != 0 ||
            std::fread(chunk, 1, sizeof chunk, f) != sizeof chunk) {
            error = "cannot read " + path;
            return false;
        }
        const uint32_t length = u32(chunk + 4);
        const uintmax_t body = pos + 8;
        // A chunk may claim more than the file holds. With a body at 44 in an 844-byte file, a
        // length of 1000 is cut to 800, which is 400 frames of 16-bit mono.
        const uintmax_t avail = std::min<uintmax_t>(length, size - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && avail >= 16) {
            unsigned char fmt[16];
            if (std::fread(fmt, 1, sizeof fmt, f) != sizeof fmt) {
                error = "cannot read " + path;
                return false;
            }
            const uint32_t rate = u32(fmt + 4);
            // A rate of 0, or one that does not fit an int, is no sound to decode.
            if (rate == 0 || rate > static_cast<uint32_t>(std::numeric_limits<int>::max())) {
                error = "sample rate " + std::to_string(rate) + " Hz";
                return false;
            }
            format_.channels = u16(fmt + 2);
            format_.rate = static_cast<int>(rate);
            format_.bits = u16(fmt + 14);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
            // Must come before the division below, where zero channels would make the divisor
            // zero.
            if ((format_.bits != 8 && format_.bits != 16) || format_.channels < 1) {
                error = "only 8- or 16-bit PCM is read";
                return false;
            }
            // The file stands at the first sample.
            format_.frames =
                static_cast<size_t>(avail / static_cast<uintmax_t>(format_.bits / 8 * format_.channels));
            left_ = format_.frames;
            return true;
        }
        // Chunks are padded to an even length: a 5-byte body puts the next header 6 bytes on. The
        // claimed length is used, so an overlong chunk carries the position past the end and stops
        // the walk.
        pos = body + length + (length & 1);
    }
    error = "no data chunk";
    return false;
}

bool WavReader::read(int16_t* out, size_t count) {
    if (!file_)
        return false;
    // Asking for more than is left still succeeds, and the rest of the output stays untouched;
    // callers learn the real count from the format.
    count = std::min(count, left_);
    std::FILE* const f = file_.get();
    if (format_.bits == 16 && format_.channels == 1) {
        // The file's bytes are the samples: read in place.
        if (std::fread(out, 2, count, f) != count)
            return false;
        if constexpr (std::endian::native == std::endian::big) {
            for (size_t i = 0; i < count; ++i)
                out[i] = static_cast<int16_t>(u16(reinterpret_cast<const unsigned char*>(out + i)));
        }
        left_ -= count;
        return true;
    }
    const size_t frame = static_cast<size_t>(format_.bits / 8 * format_.channels);
    // The buffer stays small however long the recording: 16384 frames of 16-bit stereo take 64 KB.
    std::vector<unsigned char> piece(std::min(count, kPieceFrames) * frame);
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kPieceFrames, count - done);
        if (std::fread(piece.data(), frame, n, f) != n)
            return false;
        for (size_t i = 0; i < n; ++i) {
            // The start of a frame is its first channel. 8-bit samples are unsigned around 128, so
            // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
            const unsigned char* p = &piece[i * frame];
            out[done + i] =
                format_.bits == 8 ? static_cast<int16_t>((p[0] - 128) * 256) : static_cast<int16_t>(u16(p));
        }
        done += n;
        left_ -= n;
    }
    return true;
}

bool readWav(const std::string& path, WavData& out, std::string& error) {
    WavReader file;
    if (!file.open(path, error))
        return false;
    out.rate = file.format().rate;
    out.bits = file.format().bits;
    out.channels = file.format().channels;
    // The frame count was already cut to the bytes present, so a false length in the header cannot
    // inflate this allocation.
    out.mono.resize(file.format().frames);
    if (!file.read(out.mono.data(), out.mono.size())) {
        error = "cannot read " + path;
        return false;
    }
    return true;
}

bool writeWav(const std::string& path, const std::vector<int16_t>& mono, int rate) {
    // The header's sizes are 32 bits: the byte rate of any positive int rate
    // fits once taken unsigned, the data only up to 4 GB.
    if (rate <= 0 || mono.size() > (UINT32_MAX - 36) / 2)
        return false;
    std::ofstream f(path, std::ios::binary);
    if (!f)
        return false;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f.put(static_cast<char>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        f.put(static_cast<char>(v & 0xFF));
        f.put(static_cast<char>(v >> 8));
    };
    const uint32_t bytes = static_cast<uint32_t>(mono.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes, hence 36 of the header's 44.
    put32(36 + bytes);
    f.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(rate) * 2u);
    put16(2);
    put16(16);
    f.write("data", 4);
    put32(bytes);
    for (int16_t s : mono)
        put16(static_cast<uint16_t>(s));
    // Stream errors stick, so one check here reports a failure met by any write above.
    return static_cast<bool>(f);
}

} // namespace bench
