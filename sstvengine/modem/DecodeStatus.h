// The decoder's report, in the units of the status record the engine hands
// to the program (see sstvengine.h for the record layout and the decode
// states).
#pragma once

#include "sstvengine.h"

#include <cstdint>

namespace sstv {

struct DecodeStatus {
    uint32_t numLinesReceived = 0;
    uint32_t visCode = 0;
    uint32_t modeIndex = 0;
    uint32_t state = SSTV_DECODE_IDLE; // one of SstvDecodeState
    uint32_t requiredThreshold = 1500;
    uint32_t minDetectedStdDev = 0;
    uint32_t minDisplayStd = 9999;
    double skew = 1.0;
    double offsetMs = 0.0;
    double usedFreqOffset = 0.0;
    uint32_t autoSkewOn = 0;
    uint32_t numVisModes = 0;
    uint32_t startNewImage = 0;
    double autoSkewValue = 1.0;
    uint32_t didIgnoreVisMode = 0;
    uint32_t autoOffsetOn = 0;
    double autoOffsetValue = 0.0;
    double figureOfMerit = 0.0;
};

} // namespace sstv
