/*
 * Turns the decoded channel values of one unit into opaque pixels of the target bitmap, one or two
 * rows at a time. The colour model decides which channels are read and how many rows are written;
 * each value is then rounded to a byte and packed.
 */
#include "modem/PictureAssembler.h"

#include "modem/ColourSpace.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

inline uint32_t toByte(double v) {
    // Clamping comes before the cast, since a negative value would wrap to a huge unsigned number
    // and spill into the other channels: -3 gives 0, 260 gives 255.
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0)));
}

inline uint32_t argb(double r, double g, double b, bool grey) {
    if (grey) {
        // The weights add up to 1, so white stays at 255.
        const uint32_t y = toByte(0.299 * r + 0.587 * g + 0.114 * b);
        return 0xFF000000u | (y << 16) | (y << 8) | y;
    }
    return 0xFF000000u | (toByte(r) << 16) | (toByte(g) << 8) | toByte(b);
}

} // namespace

void PictureAssembler::writeUnit(const ModeSpec& mode, int unit, const UnitPixels& px,
                                 const BitmapView& bitmap, bool greyscale) {
    if (!bitmap.valid())
        return;
    const int row = firstRow(mode, unit);
    for (int x = 0; x < mode.width; ++x) {
        switch (mode.colour) {
        case ColourModel::Rgb:
        case ColourModel::RgbDoubled: {
            const uint32_t c = argb(px[Channel::R][x], px[Channel::G][x], px[Channel::B][x], greyscale);
            bitmap.set(x, row, c);
            // The second row repeats the packed colour, filling the full height from half the
            // rows.
            if (mode.colour == ColourModel::RgbDoubled)
                bitmap.set(x, row + 1, c);
            break;
        }
        case ColourModel::YCrCb: {
            const Rgb c = yccToRgb(px[Channel::Y0][x], px[Channel::Cr][x], px[Channel::Cb][x]);
            bitmap.set(x, row, argb(c.r, c.g, c.b, greyscale));
            break;
        }
        case ColourModel::YCrCbPair: {
            const Rgb a = yccToRgb(px[Channel::Y0][x], px[Channel::Cr][x], px[Channel::Cb][x]);
            // Only the luminance differs between the two rows; both use the same colour
            // differences.
            const Rgb b = yccToRgb(px[Channel::Y1][x], px[Channel::Cr][x], px[Channel::Cb][x]);
            bitmap.set(x, row, argb(a.r, a.g, a.b, greyscale));
            bitmap.set(x, row + 1, argb(b.r, b.g, b.b, greyscale));
            break;
        }
        case ColourModel::Grey: {
            // Already grey, so the greyscale flag makes no difference here.
            const uint32_t y = toByte(px[Channel::Y0][x]);
            bitmap.set(x, row, 0xFF000000u | (y << 16) | (y << 8) | y);
            break;
        }
        }
    }
}

} // namespace sstv
