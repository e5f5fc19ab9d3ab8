// MP3 files through libmpg123.
#pragma once

#include "audio/DecodedSound.h"

#include <optional>
#include <string>

namespace sstv::audio {

// The longest sound decoded: 60 minutes of stereo at 48 kHz. Longer files
// are refused rather than exhausting memory.
inline constexpr std::uint64_t kMaxDecodedSamples = 60ull * 60 * 48000 * 2;

// Decodes the whole file to 16-bit samples at the rate and channel count (1
// or 2) of its first frame; a later part at another rate or channel count is
// converted to them. Damaged stretches are skipped and the audio on both
// sides kept. Nothing (and *error says why) for a missing or unreadable file,
// a file with no MP3 frame that decodes, or a sound longer than
// kMaxDecodedSamples.
std::optional<DecodedSound> decodeMp3File(const std::string& path, std::string* error = nullptr);

} // namespace sstv::audio
