// A view of a caller-owned 32-bit bitmap (0xAARRGGBB words): row 0's address,
// bytes per row, bytes per pixel. Every access is bounds-checked against the
// rows the view was given and the row's byte length, so a wrong geometry can
// never make the engine touch memory outside the block.
#pragma once

#include <cstdint>
#include <cstring>

namespace sstv {

struct BitmapView {
    uint8_t* row0 = nullptr;
    int64_t bytesPerRow = 0;
    int64_t bytesPerPixel = 0;
    int64_t rows = 0;

    // A usable view: 4-byte pixels (anything larger is accepted, the first
    // four bytes of each pixel hold the word).
    bool valid() const { return row0 != nullptr && bytesPerRow > 0 && bytesPerPixel >= 4 && rows > 0; }

    bool contains(int64_t x, int64_t y) const {
        return valid() && x >= 0 && y >= 0 && y < rows && x * bytesPerPixel + 4 <= bytesPerRow;
    }
    uint32_t get(int64_t x, int64_t y) const {
        if (!contains(x, y))
            return 0;
        uint32_t v;
        std::memcpy(&v, row0 + y * bytesPerRow + x * bytesPerPixel, 4);
        return v;
    }
    void set(int64_t x, int64_t y, uint32_t argb) const {
        if (contains(x, y))
            std::memcpy(row0 + y * bytesPerRow + x * bytesPerPixel, &argb, 4);
    }
};

} // namespace sstv
