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

QStringList SstvStatusClass::modeNames() const {
    QStringList names;
    for (const SstvModeClass& mode : sstvModes) {
        names << mode.name;
    }
    return names;
}

void SstvStatusClass::update() {
    auto block = freshBlock(SSTV_STATUS_BLOCK_BYTES);
    engine_.GetSstvStatus(block.data());
    const RecordReader record(block);
    numLinesReceived = record.u32(SSTV_STATUS_NUM_LINES_RECEIVED);
    visCode = record.u32(SSTV_STATUS_VIS_CODE);
    sstvModeIndex = record.u32(SSTV_STATUS_MODE_INDEX);
    sstvDecodeState = record.u32(SSTV_STATUS_DECODE_STATE);
    requiredThreshold = record.u32(SSTV_STATUS_REQUIRED_THRESHOLD);
    minDetectedStdDev = record.u32(SSTV_STATUS_MIN_DETECTED_STD_DEV);
    minDisplayStd = record.u32(SSTV_STATUS_MIN_DISPLAY_STD);
    soundInputBreaks = record.u32(SSTV_STATUS_SOUND_INPUT_BREAKS);
    skew = record.f64(SSTV_STATUS_SKEW);
    offset = record.f64(SSTV_STATUS_OFFSET_MS);
    usedFreqOffset = record.f64(SSTV_STATUS_USED_FREQ_OFFSET);
    autoSkewOn = record.u32(SSTV_STATUS_AUTO_SKEW_ON);
    numVisModes = record.u32(SSTV_STATUS_NUM_VIS_MODES);
    startNewImage = record.u32(SSTV_STATUS_START_NEW_IMAGE);
    autoSkewValue = record.f64(SSTV_STATUS_AUTO_SKEW_VALUE);
    didIgnoreVisMode = record.u32(SSTV_STATUS_DID_IGNORE_VIS_MODE);
    decodeBlockLength = record.u32(SSTV_STATUS_DECODE_BLOCK_LENGTH);
    decodeBlockInPtr = record.u32(SSTV_STATUS_DECODE_BLOCK_IN_PTR);
    soundOutputIndexSinceImageStart = record.u32(SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START);
    soundOutputIsDone = record.u32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE);
    autoOffsetOn = record.u32(SSTV_STATUS_AUTO_OFFSET_ON);
    autoOffsetValue = record.f64(SSTV_STATUS_AUTO_OFFSET_VALUE);
    figureOfMerit = record.f64(SSTV_STATUS_FIGURE_OF_MERIT);
    soundInputLost = record.u32(SSTV_STATUS_SOUND_INPUT_LOST);
}

void SstvStatusClass::getVisModes() {
    auto status = freshBlock(SSTV_STATUS_BLOCK_BYTES);
    engine_.GetSstvStatus(status.data());
    numVisModes = RecordReader(status).u32(SSTV_STATUS_NUM_VIS_MODES);
    auto block = freshBlock(SSTV_MODE_BLOCK_BYTES);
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
