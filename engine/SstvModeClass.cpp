#include "engine/SstvModeClass.h"

#include "engine/RecordReader.h"

namespace engine {

SstvModeClass SstvModeClass::fromRecord(std::span<const std::uint8_t> modeBlock) {
    const RecordReader record(modeBlock);
    SstvModeClass mode;
    mode.visCode = record.u32(0);
    mode.numLines = record.u32(4);
    mode.lineTime = record.f64(8);
    mode.pixelsPerLine = record.u32(16);
    mode.name = record.name(20);
    return mode;
}

} // namespace engine
