/*
 * Converts between PNG files and 32-bit pixel bitmaps through libpng's simplified API, repacking
 * rows both ways because libpng is given tightly packed buffers while the bitmaps have a fixed row
 * pitch.
 */
#include "PngFile.h"

#include <algorithm>
#include <png.h>

namespace bench {

// On failure returns false with bitmap, width and height untouched, since they are assigned only
// after the whole image has decoded.
bool readPng(const std::string& path, std::vector<uint32_t>& bitmap, int& width, int& height) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    img.format = PNG_FORMAT_BGRA; // little-endian 0xAARRGGBB words
    std::vector<uint32_t> full(static_cast<size_t>(img.width) * img.height);
    if (!png_image_finish_read(&img, nullptr, full.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    width = std::min<int>(static_cast<int>(img.width), 1024);
    height = std::min<int>(static_cast<int>(img.height), 768);
    // Pixels beyond a smaller image stay opaque black. A 1600 x 900 file gives 1024 x 768: source
    // rows step by 1600, destination rows by 1024.
    bitmap.assign(1024 * 768, 0xFF000000u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap[static_cast<size_t>(y) * 1024 + x] = full[static_cast<size_t>(y) * img.width + x];
    return true;
}

bool writePng(const std::string& path, const uint32_t* bitmap, size_t rowPixels, int width, int height) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(width);
    img.height = static_cast<png_uint_32>(height);
    img.format = PNG_FORMAT_BGRA;
    // A measuring harness's pictures are read back, not kept: written fast,
    // never mind the size.
    img.flags = PNG_IMAGE_FLAG_FAST;
    // Packed copy without the row padding, matching the stride of 0 passed below; alpha is forced
    // to opaque.
    std::vector<uint32_t> rows(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rows[static_cast<size_t>(y) * width + x] =
                bitmap[static_cast<size_t>(y) * rowPixels + static_cast<size_t>(x)] | 0xFF000000u;
    return png_image_write_to_file(&img, path.c_str(), 0, rows.data(), 0, nullptr) != 0;
}

} // namespace bench
