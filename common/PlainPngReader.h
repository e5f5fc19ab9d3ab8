// A fast reader for the commonest kind of PNG file: 8-bit RGB without transparency, not
// interlaced, as this program and most others write. libdeflate inflates such a file's pixels about
// twice as fast as zlib does inside libpng, which matters when a gallery opens thousands of them.
//
// It earns its place against libspng 0.7.3 (Debian 12's, a maintained and fuzzed decoder) too: the
// 2,000 PNG files of gallery-bench's folder (1,000 each of 320 x 256 and 640 x 496) decoded to
// their thumbnails' scale, each row averaged down as it is read in both cases, took 5.1 to 5.4 s
// this way and 10.1 to 10.9 s through libspng's row-by-row decoding (three rounds on a shared
// 8-core machine, one thread): libspng is about twice as slow on the gallery's path.
//
// It reads only files that are whole and sound by every check libpng makes of a picture's own
// chunks (every chunk's CRC, the zlib stream's checksum, its exact length, the row filters); for
// any other kind of file, and for any file with the least fault, it answers nothing and the caller
// leaves the file to libpng, which then decides, so that which files are refused does not change.
#pragma once

#include <QByteArray>
#include <QSize>
#include <cstddef>
#include <memory>
#include <optional>
#include <stop_token>

namespace pictures {

// The pixels of a plain PNG file: size.height() rows of size.width() x 3 bytes (red, green, blue).
struct PlainPngPixels {
    QSize size;
    std::unique_ptr<unsigned char[]> data; // each row follows its filter byte
    std::size_t stride = 0;

    const unsigned char* row(int y) const { return data.get() + std::size_t(y) * stride + 1; }
};

// The pixels of bytes when they are a whole, sound plain PNG file of at most maxSide pixels a side
// and maxPixels in all; none otherwise (another kind of PNG file, a fault of any kind, a larger
// picture, or no PNG file at all), and none too once stop is asked for, which is looked at after the
// inflation and before each row.
std::optional<PlainPngPixels> readPlainPng(const QByteArray& bytes, int maxSide, qint64 maxPixels,
                                           const std::stop_token& stop = {});

} // namespace pictures
