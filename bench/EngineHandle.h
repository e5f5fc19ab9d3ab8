// The engine library loaded through its exported entry points, as the
// station program loads it (no private shortcut into the modem).
#pragma once

#include "ProcessMemory.h"

#include <cstdint>
#include <string>

namespace bench {

class EngineHandle {
public:
    explicit EngineHandle(const std::string& path);
    ~EngineHandle();
    bool ok() const { return handle_ != nullptr; }
    const std::string& error() const { return error_; }
    void* entry(const char* name) const;

    template <typename F> F fn(const char* name) const { return reinterpret_cast<F>(entry(name)); }

    // Status fields by offset in the 2048-byte record.
    uint32_t statusU32(size_t offset) const;
    double statusF64(size_t offset) const;

private:
    void* handle_ = nullptr;
    std::string error_;
};

// Frameworks/libSstvEngine.so beside this executable, or $SSTV_ENGINE.
std::string defaultEnginePath();

} // namespace bench
