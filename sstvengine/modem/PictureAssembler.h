// Turns the channel values of one received unit into picture rows and writes
// them into the receive bitmap: colour conversion, row doubling for the
// half-resolution modes, rows shared by a pair.
#pragma once

#include "modem/BitmapView.h"
#include "modem/ModeTable.h"

#include <array>
#include <vector>

namespace sstv {

// Values 0..255 of every channel of one unit, one per pixel.
struct UnitPixels {
    std::array<std::vector<float>, 8> channel;
    void resize(int width) {
        for (auto& c : channel)
            c.assign(static_cast<size_t>(width), 0.0f);
    }
    std::vector<float>& operator[](Channel c) { return channel[static_cast<size_t>(c)]; }
    const std::vector<float>& operator[](Channel c) const { return channel[static_cast<size_t>(c)]; }
};

class PictureAssembler {
public:
    // First picture row unit `unit` fills.
    static int firstRow(const ModeSpec& mode, int unit) { return unit * mode.rowsPerUnit(); }
    // Writes the rows of `unit`. Rows beyond the bitmap are skipped.
    static void writeUnit(const ModeSpec& mode, int unit, const UnitPixels& px, const BitmapView& bitmap,
                          bool greyscale);
};

} // namespace sstv
