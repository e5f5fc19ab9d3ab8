// Full-reference measures of a received picture against the one sent, over
// the top-left width x height of two 1024-wide 0xAARRGGBB bitmaps.
#pragma once

#include "signal/PictureMeasures.h"

#include <cstdint>
#include <vector>

namespace bench {

// Structural similarity of the luminance (Gaussian window of 1.5 pixels,
// the usual constants for 8-bit values): 1 for the same picture.
double ssim(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width, int height);

// Where rows landed is measured as the receiver's tests measure it.
using sstv::test::rowShift;

} // namespace bench
