#include "engine/SstvStatusClass.h"

#include "engine/RecordReader.h"
#include "engine/SstvEngineApi.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace engine {

namespace {

// A fresh, zeroed block per call: the engine may leave bytes it does not
// know about untouched, and those must not carry over from an earlier call.
std::vector<std::uint8_t> freshBlock(std::size_t bytes) {
    return std::vector<std::uint8_t>(bytes, 0);
}

} // namespace

void SstvStatusClass::update() {
    auto block = freshBlock(SSTV_STATUS_BLOCK_BYTES);
    engine_.GetSstvStatus(block.data());
    const RecordReader record(block);
    numLinesReceived = record.u32(0);
    visCode = record.u32(4);
    sstvModeIndex = record.u32(8);
    sstvDecodeState = record.u32(12);
    requiredThreshold = record.u32(16);
    minDetectedStdDev = record.u32(20);
    minDisplayStd = record.u32(24);
    skew = record.f64(32);
    offset = record.f64(40);
    usedFreqOffset = record.f64(48);
    autoSkewOn = record.u32(56);
    numVisModes = record.u32(60);
    startNewImage = record.u32(64);
    autoSkewValue = record.f64(72);
    didIgnoreVisMode = record.u32(80);
    decodeBlockLength = record.u32(84);
    decodeBlockInPtr = record.u32(88);
    soundOutputIndexSinceImageStart = record.u32(92);
    soundOutputIsDone = record.u32(96);
    autoOffsetOn = record.u32(100);
    autoOffsetValue = record.f64(104);
    figureOfMerit = record.f64(112);
}

void SstvStatusClass::getVisModes() {
    auto block = freshBlock(SSTV_MODE_BLOCK_BYTES);
    engine_.GetSstvStatus(block.data());
    numVisModes = RecordReader(block).u32(60);
    // The entry takes a 32-bit index, so no count beyond its range can be listed.
    const std::int64_t count = std::min<std::int64_t>(numVisModes, std::numeric_limits<std::int32_t>::max());
    for (std::int64_t index = 0; index < count; ++index) {
        // An index the engine refuses leaves the block as it was; decoding it
        // would add a mode made of stale bytes and shift every later mode
        // number, so the list ends at the first refusal.
        if (engine_.GetSstvModeInfo(static_cast<std::int32_t>(index), block.data()) == 0) {
            break;
        }
        sstvModes.append(SstvModeClass::fromRecord(block));
    }
}

void SstvStatusClass::ResetStartNewImage() {
    engine_.ResetStartNewImage();
}

} // namespace engine
