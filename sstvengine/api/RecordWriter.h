// Little-endian fields of the status and mode records, written byte by byte
// so the layout is the same on every host.
#pragma once

#include <cstdint>
#include <cstring>

namespace sstv::api {

inline void putU32(uint8_t* block, size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        block[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

inline void putF64(uint8_t* block, size_t offset, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i)
        block[offset + i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace sstv::api
