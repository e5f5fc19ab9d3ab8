// One SSTV mode as the engine lists it. Mode numbers passed to the engine are
// positions in the status object's mode list; VIS codes identify a mode in the
// statistics and in the modes not to detect.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace engine {

class SstvModeClass {
public:
    // Decodes a mode record (GetSstvModeInfo's block).
    static SstvModeClass fromRecord(std::span<const std::uint8_t> modeBlock);

    std::int64_t visCode = 0;
    std::int64_t numLines = 0;
    std::int64_t pixelsPerLine = 0;
    QString name;
    double lineTime = 0.0; // milliseconds
};

} // namespace engine
