// Reads the engine's little-endian records field by field from a byte block.
// The records cross a library boundary, so they are decoded byte by byte
// rather than cast to a struct: the result does not depend on the host's
// byte order, alignment or padding, and no read leaves the block.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <span>

namespace engine {

class RecordReader {
public:
    explicit RecordReader(std::span<const std::uint8_t> block) : block_(block) {}

    // An unsigned 32-bit field, widened without sign: 0xFFFFFFFF reads 4294967295.
    std::int64_t u32(std::size_t offset) const;
    // An IEEE 754 double.
    double f64(std::size_t offset) const;
    // The bytes from offset up to the first NUL or the end of the block,
    // whichever comes first, as UTF-8.
    QString name(std::size_t offset) const;

private:
    // Throws std::out_of_range when [offset, offset + size) leaves the block.
    void check(std::size_t offset, std::size_t size) const;

    std::span<const std::uint8_t> block_;
};

} // namespace engine
