// Full-reference measures of a received picture against the one sent, over
// the top-left width x height of two 1024-wide 0xAARRGGBB bitmaps.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// Structural similarity of the luminance (Gaussian window of 1.5 pixels,
// the usual constants for 8-bit values): 1 for the same picture.
double ssim(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height);

// The horizontal shift in pixels (to a tenth, by a parabola through the
// best whole shift) that best lines rows y0..y1 of `got` up with `sent`,
// looked for within +/- reach pixels.
double rowShift(const std::vector<uint32_t>& sent, const std::vector<uint32_t>& got, int width, int y0,
                int y1, int reach);

} // namespace bench
