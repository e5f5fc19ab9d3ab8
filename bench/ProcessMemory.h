// The process's own memory as the kernel counts it, for the benchmarks that measure it.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM"); -1 when it is not there.
inline long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    }
    return -1;
}

inline double megabytes(long kilobytes) {
    return double(kilobytes) / 1024.0;
}

} // namespace bench
