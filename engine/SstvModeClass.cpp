/*
 * Builds a mode value from one engine record, reading each field at its named offset into a fresh
 * object.
 */
#include "engine/SstvModeClass.h"

#include "engine/RecordReader.h"
#include "sstvengine.h"

namespace engine {

SstvModeClass SstvModeClass::fromRecord(std::span<const std::uint8_t> modeBlock) {
    const RecordReader record(modeBlock);
    SstvModeClass mode;
    // Unsigned 32-bit values widen to signed 64-bit, so none turns negative.
    mode.visCode = record.u32(SSTV_MODE_VIS_CODE);
    mode.numLines = record.u32(SSTV_MODE_NUM_LINES);
    mode.lineTime = record.f64(SSTV_MODE_LINE_TIME_MS);
    mode.pixelsPerLine = record.u32(SSTV_MODE_PIXELS_PER_LINE);
    mode.name = record.name(SSTV_MODE_NAME);
    return mode;
}

} // namespace engine
