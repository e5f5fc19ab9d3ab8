// Reading a WAV file for decoding: where its sound lies and how it is stored, and that sound as the
// 16-bit mono samples the engine decodes.
//
// The file is read by walking its chunks. The samples are those of the "data" chunk only, so a LIST
// or any other chunk after them is never heard as sound; "fmt " says how they are stored. Unsigned
// 8-bit, signed 16, 24 and 32-bit PCM and 32-bit float are read (also when the format is written in
// its extensible form); of each frame only the first channel is kept. A file without "fmt " or
// "data", with a sample rate or channel count of 0, or in any other format is refused: decoding it
// would turn noise into a picture.
//
// Every offset and length is checked against the bytes there are; a chunk that claims more bytes than
// the file holds is cut at the end of the file (a recording that was cut short keeps what it has).
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace receive {

enum class WavSampleType { Unsigned8, Signed16, Signed24, Signed32, Float32 };

// The header values the window title shows while a file is decoded, and where the samples are.
struct WavLayout {
    std::int64_t channels = 0;      // as the file declares them, 1 or more
    std::int64_t sampleRate = 0;    // hertz, above 0
    std::int64_t bitsPerSample = 0; // as the file declares them
    WavSampleType type = WavSampleType::Signed16;
    std::size_t dataOffset = 0; // the first byte of the "data" chunk's samples
    std::size_t dataBytes = 0;  // the samples' bytes that the file really holds

    std::size_t bytesPerFrame() const; // one sample of every channel
    std::size_t frameCount() const;    // whole frames only
};

struct WavReadResult {
    std::optional<WavLayout> layout; // none: the file is refused, for the reason in `problem`
    QString problem;
};

WavReadResult readWavLayout(std::span<const std::uint8_t> file);

// An unsigned 8-bit sample widened to 16 bits: (byte - 128) x 255, from -32,640 to 32,385.
constexpr std::int16_t widenUnsigned8(std::uint8_t sample) {
    return static_cast<std::int16_t>((int(sample) - 128) * 255);
}

// The frames that decoding with automatic start passes over before its first sample:
// offsetSeconds x rate, rounded down to a whole frame (a part of a frame would shift every later
// sample's bytes out of step). A negative offset, or one that is not a number, counts as 0; an offset
// beyond the end of the sound passes over all of it.
std::size_t autoStartSkipFrames(double offsetSeconds, const WavLayout& layout);
// The same skip in bytes of the file.
std::size_t autoStartSkipBytes(double offsetSeconds, const WavLayout& layout);

// The first channel of every frame from `firstFrame` on, as signed 16-bit samples: 8-bit samples
// widened as above, 24 and 32-bit samples reduced to their upper 16 bits, float samples scaled by
// 32,768, rounded and held to the 16-bit range (not a number gives 0).
std::vector<std::int16_t> monoSamples(std::span<const std::uint8_t> file, const WavLayout& layout,
                                      std::size_t firstFrame = 0);

// The same for a run of whole frames (bytes of the "data" chunk): one sample a frame into `out`, as
// many as both hold.
void convertFrames(std::span<const std::uint8_t> frames, const WavLayout& layout, std::span<std::int16_t> out);

} // namespace receive
