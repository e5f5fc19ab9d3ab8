// WAV files as the program's audio-file decoding reads them: a canonical
// 44-byte header (RIFF, "fmt " of 16 bytes, "data") and 16-bit mono PCM.
#pragma once

#include "audio/DecodedSound.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace sstv::audio {

// A 16-bit mono WAV file written a block at a time, so that a sound of hours
// never has to be held whole: the samples go beside the path under a
// temporary name, the header's sizes are set at the end, and only then is
// the file renamed into place, so a reader never sees half a file. Stereo is
// mixed down to the mean of its two channels. Destroyed before finish(), it
// leaves nothing behind; a failed finish() leaves nothing at the path either.
class MonoWaveWriter {
public:
    // The most samples a WAV file's 32-bit sizes can count.
    static constexpr std::uint64_t kMostFrames = (0xFFFFFFFFull - 36) / 2;

    // `shared`: readable by others once in place (0644), else the owner's
    // alone (0600).
    MonoWaveWriter(std::string path, std::uint32_t rate, bool shared = true);
    ~MonoWaveWriter();
    MonoWaveWriter(const MonoWaveWriter&) = delete;
    MonoWaveWriter& operator=(const MonoWaveWriter&) = delete;

    // Adds `frames` frames of `channels` (1 or 2) interleaved samples; false
    // once anything failed (then finish() says why), also when the sound
    // grows beyond kMostFrames.
    bool append(const std::int16_t* samples, std::size_t frames, unsigned channels);
    // Sets the sizes and renames the file into place.
    bool finish(std::string* error = nullptr);
    std::uint64_t frames() const { return frames_; }

private:
    bool fail(std::string why);

    std::string path_;
    std::string temporary_;
    std::uint32_t rate_;
    std::FILE* file_ = nullptr;
    std::uint64_t frames_ = 0;
    std::string problem_;
};

// Writes sound to path as 16-bit mono PCM at the sound's rate, stereo mixed
// down to the mean of its two channels, through MonoWaveWriter. On failure
// (and *error says why) nothing is left at path: a file already there is
// removed rather than left to pass for this sound.
bool writeWaveFile(const std::string& path, const DecodedSound& sound, std::string* error = nullptr);

// Removes what sits at path unless it is a directory: a failed conversion
// leaves no stale sound file behind, but a folder named by mistake is the
// user's and stays, empty or not.
void removeStaleFile(const std::string& path);

} // namespace sstv::audio
