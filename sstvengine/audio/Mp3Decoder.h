// MP3 files through libmpg123.
#pragma once

#include "audio/DecodedSound.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sstv::audio {

// The longest sound decodeMp3File decodes into memory: 60 minutes of stereo
// at 48 kHz. Longer files are refused rather than exhausting memory.
inline constexpr std::uint64_t kMaxDecodedSamples = 60ull * 60 * 48000 * 2;

// An MP3 file decoded a block at a time, as 16-bit samples at the rate and
// channel count (1 or 2) of its first frame; a later part at another rate or
// channel count is converted to them. Damaged stretches are skipped and the
// audio on both sides kept.
class Mp3Stream {
public:
    // Opens the file; ok() is false (and error() says why) for a missing or
    // unreadable one.
    explicit Mp3Stream(const std::string& path);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // Known once the first block has come (0 before).
    std::uint32_t rate() const { return rate_; }
    std::uint32_t channels() const { return channels_; }
    // The length the file's first frames promise, in frames; 0 when they
    // promise none. Known with the first block.
    std::uint64_t promisedFrames() const { return promised_; }

    // The next samples (interleaved by channel, whole frames) into `out`;
    // false at the end of the sound or on a failure (then ok() is false).
    bool next(std::vector<std::int16_t>& out);

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::vector<unsigned char> block_;
    std::uint32_t rate_ = 0;
    std::uint32_t channels_ = 0;
    std::uint64_t promised_ = 0;
    std::uint64_t frames_ = 0;
    int failedReads_ = 0;
    bool done_ = false;
    std::string error_;
};

// Decodes the whole file into memory; nothing (and *error says why) for a
// missing or unreadable file, a file with no MP3 frame that decodes, or a
// sound longer than kMaxDecodedSamples.
std::optional<DecodedSound> decodeMp3File(const std::string& path, std::string* error = nullptr);

} // namespace sstv::audio
