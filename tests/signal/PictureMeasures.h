// Pictures and measures for where a received picture's lines landed, shared
// by the receiver's tests and the quality benchmark so both read placement
// the same way. Bitmaps are 1024-pixel rows of 0xAARRGGBB, 768 rows.
#pragma once

#include <cstdint>
#include <vector>

namespace sstv::test {

// Grey bars 20 pixels wide over the top-left width x height (black
// elsewhere): every row has sharp edges to place it by, where a chart's
// smooth gradients leave a row's shift to the noise.
std::vector<uint32_t> greyBars(int width, int height);

// The horizontal shift in pixels (to a fraction, by a parabola through the
// best whole shift) that best lines rows y0..y1 of `got` up with `sent`,
// looked for within +/- reach pixels and compared over the columns at least
// max(reach, margin) from either side.
double rowShift(const std::vector<uint32_t>& sent, const std::vector<uint32_t>& got, int width, int y0, int y1,
                int reach, int margin = 0);

} // namespace sstv::test
