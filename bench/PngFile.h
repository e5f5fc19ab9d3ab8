// PNG reading and writing (libpng) for the measuring harness, as 1024-wide
// 0xAARRGGBB bitmaps like the engine's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// Reads into the top-left of a 1024 x 768 bitmap (larger images are cut).
bool readPng(const std::string& path, std::vector<uint32_t>& bitmap, int& width, int& height);
// Writes the top-left width x height of a bitmap whose rows are rowPixels
// apart (1024: the engine's).
bool writePng(const std::string& path, const uint32_t* bitmap, size_t rowPixels, int width, int height);

} // namespace bench
