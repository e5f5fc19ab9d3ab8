#include "common/PlainPngReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <memory>
#include <utility>
#include <vector>

namespace pictures {

namespace {

constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

quint32 bigEndian32(const unsigned char* p) {
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | quint32(p[3]);
}

bool isType(const unsigned char* type, const char (&name)[5]) {
    return std::memcmp(type, name, 4) == 0;
}

// A chunk type is four ASCII letters; libpng refuses a file with any other.
bool isValidType(const unsigned char* type) {
    for (int i = 0; i < 4; ++i) {
        const unsigned char letter = type[i] & ~0x20u;
        if (letter < 'A' || letter > 'Z') {
            return false;
        }
    }
    return true;
}

// libpng's bound on one data chunk's length: the picture's rows with the most that zlib can add.
std::size_t dataChunkLimit(QSize size) {
    std::size_t rowFactor = std::size_t(size.width()) * 3 + 1;
    std::size_t limit = std::min<std::size_t>(std::size_t(size.height()) * rowFactor, 0x7fffffffu);
    rowFactor = std::min<std::size_t>(rowFactor, 32566);
    return limit + 6 + 5 * (limit / rowFactor + 1);
}

// A chunk whose type starts with a capital letter is critical: a reader must understand it.
bool isCritical(const unsigned char* type) {
    return (type[0] & 0x20) == 0;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor* decompressor) const {
        libdeflate_free_decompressor(decompressor);
    }
};

// The byte of left, up and upLeft nearest to left + up - upLeft, ties in that order; the distances
// written out so that the compiler chooses without branches.
int paethPredictor(int left, int up, int upLeft) {
    const int toLeft = std::abs(up - upLeft);
    const int toUp = std::abs(left - upLeft);
    const int toUpLeft = std::abs(left + up - 2 * upLeft);
    const int nearer = toUp <= toUpLeft ? up : upLeft;
    return toLeft <= toUp && toLeft <= toUpLeft ? left : nearer;
}

// The filter's prediction of a byte from the one to its left, the one above and the one above that.
template <int Filter> int predicted(int left, int up, int upLeft) {
    if constexpr (Filter == 1) {
        return left;
    } else if constexpr (Filter == 2) {
        return up;
    } else if constexpr (Filter == 3) {
        return (left + up) >> 1;
    } else {
        return paethPredictor(left, up, upLeft);
    }
}

// Undoes one filter type on a row of RGB pixels in place, against the row above. The pixel to the
// left is kept in locals, one per colour, as the compiler cannot know that the rows do not overlap.
template <int Filter>
void unfilter(unsigned char* __restrict row, const unsigned char* __restrict above, std::size_t pixels) {
    int red = 0;
    int green = 0;
    int blue = 0;
    int upRed = 0;
    int upGreen = 0;
    int upBlue = 0;
    for (std::size_t x = 0; x < pixels; ++x, row += 3, above += 3) {
        red = (row[0] + predicted<Filter>(red, above[0], upRed)) & 0xff;
        green = (row[1] + predicted<Filter>(green, above[1], upGreen)) & 0xff;
        blue = (row[2] + predicted<Filter>(blue, above[2], upBlue)) & 0xff;
        row[0] = static_cast<unsigned char>(red);
        row[1] = static_cast<unsigned char>(green);
        row[2] = static_cast<unsigned char>(blue);
        upRed = above[0];
        upGreen = above[1];
        upBlue = above[2];
    }
}

// Undoes the filter of one row in place (the first row's "above" is a row of zeros); false for a
// filter type that does not exist.
bool unfilterRow(unsigned char* row, const unsigned char* above, std::size_t pixels) {
    switch (row[-1]) {
    case 0:
        return true;
    case 1:
        unfilter<1>(row, above, pixels);
        return true;
    case 2:
        unfilter<2>(row, above, pixels);
        return true;
    case 3:
        unfilter<3>(row, above, pixels);
        return true;
    case 4:
        unfilter<4>(row, above, pixels);
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<PlainPngPixels> readPlainPng(const QByteArray& bytes, int maxSide, qint64 maxPixels,
                                           const std::stop_token& stop) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    if (size < sizeof kSignature || std::memcmp(data, kSignature, sizeof kSignature) != 0) {
        return std::nullopt;
    }
    PlainPngPixels pixels;
    // The picture's data chunks; most files have several, which are inflated as one stream.
    std::vector<std::pair<const unsigned char*, std::size_t>> idat;
    std::size_t compressedSize = 0;
    bool header = false;
    bool idatSeen = false;
    bool idatEnded = false;
    bool end = false;
    std::size_t position = sizeof kSignature;
    while (!end) {
        if (size - position < 12) {
            return std::nullopt; // the file ends inside a chunk, or before its end chunk
        }
        const quint32 length = bigEndian32(data + position);
        const unsigned char* type = data + position + 4;
        if (length > 0x7fffffffu || size - position - 12 < length || !isValidType(type)) {
            return std::nullopt;
        }
        const unsigned char* body = type + 4;
        if (libdeflate_crc32(0, type, std::size_t(length) + 4) != bigEndian32(body + length)) {
            return std::nullopt;
        }
        position += std::size_t(length) + 12;
        if (!header) {
            // The header comes first: 8-bit RGB, the one compression and filter method, no interlacing.
            if (!isType(type, "IHDR") || length != 13 || body[8] != 8 || body[9] != 2 || body[10] != 0 ||
                body[11] != 0 || body[12] != 0) {
                return std::nullopt;
            }
            const quint32 width = bigEndian32(body);
            const quint32 height = bigEndian32(body + 4);
            if (width == 0 || height == 0 || width > quint32(maxSide) || height > quint32(maxSide) ||
                qint64(width) * qint64(height) > maxPixels) {
                return std::nullopt;
            }
            pixels.size = QSize(int(width), int(height));
            pixels.stride = std::size_t(width) * 3 + 1;
            header = true;
        } else if (isType(type, "IDAT")) {
            if (idatEnded || length > dataChunkLimit(pixels.size)) {
                return std::nullopt; // the picture's data split by other chunks, or a chunk too long
            }
            idatSeen = true;
            idat.emplace_back(body, length);
            compressedSize += length;
        } else if (isType(type, "IEND")) {
            if (!idatSeen || length != 0) {
                return std::nullopt;
            }
            end = true;
        } else if (isCritical(type)) {
            return std::nullopt; // a palette, a second header or a chunk this reader does not know
        } else if (isType(type, "tRNS")) {
            return std::nullopt; // transparency: not a plain file
        } else if (idatSeen) {
            idatEnded = true;
        }
    }

    std::vector<unsigned char> joined;
    const unsigned char* compressed = idat.front().first;
    if (idat.size() > 1) {
        joined.reserve(compressedSize);
        for (const auto& [chunk, length] : idat) {
            joined.insert(joined.end(), chunk, chunk + length);
        }
        compressed = joined.data();
    }
    const std::size_t inflatedSize = pixels.stride * std::size_t(pixels.size.height());
    pixels.data = std::make_unique_for_overwrite<unsigned char[]>(inflatedSize);
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> decompressor(
        libdeflate_alloc_decompressor());
    if (!decompressor) {
        return std::nullopt;
    }
    std::size_t consumed = 0;
    std::size_t produced = 0;
    // Checks the zlib header and the Adler-32 checksum of the pixels.
    const libdeflate_result result =
        libdeflate_zlib_decompress_ex(decompressor.get(), compressed, compressedSize, pixels.data.get(),
                                      inflatedSize, &consumed, &produced);
    if (result != LIBDEFLATE_SUCCESS || consumed != compressedSize || produced != inflatedSize) {
        return std::nullopt;
    }
    const std::vector<unsigned char> zeros(pixels.stride, 0);
    for (int y = 0; y < pixels.size.height(); ++y) {
        if (stop.stop_requested()) {
            return std::nullopt;
        }
        unsigned char* row = pixels.data.get() + std::size_t(y) * pixels.stride + 1;
        if (!unfilterRow(row, y > 0 ? row - pixels.stride : zeros.data(), std::size_t(pixels.size.width()))) {
            return std::nullopt;
        }
    }
    return pixels;
}

} // namespace pictures
