// WAV files as the program's audio-file decoding reads them: a canonical
// 44-byte header (RIFF, "fmt " of 16 bytes, "data") and 16-bit mono PCM.
#pragma once

#include "audio/DecodedSound.h"

#include <string>

namespace sstv::audio {

// Writes sound to path as 16-bit mono PCM at the sound's rate, stereo mixed
// down to the mean of its two channels. The file is written beside path
// under a temporary name and renamed into place, so a reader never sees half
// a file. On failure (and *error says why) nothing is left at path: a file
// already there is removed rather than left to pass for this sound.
bool writeWaveFile(const std::string& path, const DecodedSound& sound, std::string* error = nullptr);

// Removes what sits at path unless it is a directory: a failed conversion
// leaves no stale sound file behind, but a folder named by mistake is the
// user's and stays, empty or not.
void removeStaleFile(const std::string& path);

} // namespace sstv::audio
