// Shared pieces of the modem tests: test pictures, PSNR, and a decode helper
// that runs the streaming decoder over a block of samples.
#pragma once

#include "modem/BitmapView.h"
#include "modem/DecoderStateMachine.h"
#include "modem/ModeTable.h"

#include <cstdint>
#include <vector>

namespace sstv::test {

inline constexpr int kBitmapWidth = 1024;
inline constexpr int kBitmapHeight = 768;

// A 1024 x 768 0xAARRGGBB bitmap in memory.
struct Picture {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(kBitmapWidth * kBitmapHeight, 0xFF000000u);
    BitmapView view() {
        return BitmapView{reinterpret_cast<uint8_t*>(pixels.data()), kBitmapWidth * 4, 4, kBitmapHeight};
    }
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kBitmapWidth + x]; }
};

// A photograph-like test chart of width x height: smooth colour gradients,
// soft-edged shapes and a grey ramp (edges a few pixels wide, as a camera
// picture scaled to the mode has them).
Picture makeTestChart(int width, int height);

// What the mode itself can carry of `picture`: grey for the B/W modes, the
// mean of each row pair for the half-resolution modes, chroma shared by each
// row pair for Robot 36 and PD. Decoded pictures are compared with this.
Picture modeView(const ModeSpec& mode, const Picture& picture);

// PSNR in dB over the top-left width x height of both pictures, all three
// colour channels; 99 for the same pictures.
double psnr(const Picture& a, const Picture& b, int width, int height);
// The same over rows [y0, y1) only.
double rowsPsnr(const Picture& a, const Picture& b, int width, int y0, int y1);

// The mean of one colour channel (shift 16: red, 8: green, 0: blue) over
// the mode's picture, a margin of 8 pixels left out all round.
double channelMean(const Picture& p, const ModeSpec& mode, int shift);

// Decodes `samples` at `rate` in blocks of `block` samples with the decoder
// settings a station uses for files (automatic mode and start).
struct DecodeResult {
    Picture picture;
    DecodeStatus status;
    std::vector<uint32_t> states; // every distinct state seen, in order
};
DecodeResult decodeSamples(const std::vector<int16_t>& samples, int rate, size_t block = 4096,
                           int startKind = 0, int startMode = 0);

// Our own modulator's rendering of `picture` in `mode`.
std::vector<int16_t> renderWithModulator(const ModeSpec& mode, Picture& picture, double pauseSeconds = 0.0);

} // namespace sstv::test
