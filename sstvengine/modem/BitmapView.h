// A view of a caller-owned 32-bit bitmap (0xAARRGGBB words): row 0's address,
// bytes per row, bytes per pixel and the number of rows. A geometry the view
// cannot use safely is not valid, and an invalid view reads zeros and writes
// nothing; every access of a valid one is bounds-checked with arithmetic that
// cannot overflow, so no geometry can make the engine touch memory outside
// the block it describes.
//
// The program reads and clears the pixels while the engine's thread writes
// them, so each word is accessed as a relaxed atomic 32-bit value on both
// sides: no word is ever torn and neither side races the other.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

namespace sstv {

struct BitmapView {
    uint8_t* row0 = nullptr;
    int64_t bytesPerRow = 0;
    int64_t bytesPerPixel = 0;
    int64_t rows = 0;

    // A usable view: 4-byte pixels (a larger multiple of 4 is accepted, the
    // first four bytes of each pixel hold the word), at least one pixel a
    // row, every word on its natural boundary (an atomic access needs it),
    // and a block of rows x bytesPerRow bytes that the address space can
    // hold from row 0 on.
    bool valid() const {
        constexpr int64_t kWord = std::atomic_ref<uint32_t>::required_alignment;
        static_assert(kWord <= 4 && 4 % kWord == 0);
        if (row0 == nullptr || rows <= 0 || bytesPerPixel < 4 || bytesPerRow < bytesPerPixel)
            return false;
        if (bytesPerPixel % 4 != 0 || bytesPerRow % 4 != 0 || reinterpret_cast<uintptr_t>(row0) % kWord != 0)
            return false;
        if (bytesPerRow > std::numeric_limits<int64_t>::max() / rows)
            return false;
        const auto blockBytes = static_cast<uint64_t>(bytesPerRow * rows);
        return blockBytes <= std::numeric_limits<uintptr_t>::max() - reinterpret_cast<uintptr_t>(row0);
    }

    // Pixel (x, y) lies in the block: its row is one of the rows and its
    // word ends within the row. With the view valid, y * bytesPerRow and
    // x * bytesPerPixel then stay inside the block, so they cannot overflow.
    bool contains(int64_t x, int64_t y) const {
        return valid() && x >= 0 && y >= 0 && y < rows && x <= (bytesPerRow - 4) / bytesPerPixel;
    }
    uint32_t get(int64_t x, int64_t y) const {
        if (!contains(x, y))
            return 0;
        return std::atomic_ref<uint32_t>(word(x, y)).load(std::memory_order_relaxed);
    }
    void set(int64_t x, int64_t y, uint32_t argb) const {
        if (contains(x, y))
            std::atomic_ref<uint32_t>(word(x, y)).store(argb, std::memory_order_relaxed);
    }

private:
    uint32_t& word(int64_t x, int64_t y) const {
        return *reinterpret_cast<uint32_t*>(row0 + y * bytesPerRow + x * bytesPerPixel);
    }
};

} // namespace sstv
