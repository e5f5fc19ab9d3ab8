/*
 * Decodes fields out of a borrowed byte block: a read first passes its range through check, then
 * builds the value from single bytes, so a bad offset ends in an exception.
 */
#include "engine/RecordReader.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

namespace engine {

void RecordReader::check(std::size_t offset, std::size_t size) const {
    // Testing offset first keeps the subtraction from wrapping, and offset + size, which could
    // overflow, is never formed. In a 10-byte block, offset 8 with size 4 fails because 4 > 2.
    if (offset > block_.size() || size > block_.size() - offset) {
        throw std::out_of_range("engine record field at offset " + std::to_string(offset) +
                                " lies beyond its " + std::to_string(block_.size()) + "-byte block");
    }
}

std::int64_t RecordReader::u32(std::size_t offset) const {
    check(offset, 4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value |= std::uint32_t{block_[offset + i]} << (8 * i);
    }
    return std::int64_t{value};
}

double RecordReader::f64(std::size_t offset) const {
    check(offset, 8);
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        bits |= std::uint64_t{block_[offset + i]} << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

QString RecordReader::name(std::size_t offset) const {
    // Size 0 admits an offset equal to the block's size, which yields an empty name.
    check(offset, 0);
    const auto rest = block_.subspan(offset);
    const auto end = std::find(rest.begin(), rest.end(), std::uint8_t{0});
    return QString::fromUtf8(reinterpret_cast<const char*>(rest.data()), end - rest.begin());
}

} // namespace engine
