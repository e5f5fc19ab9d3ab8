// The decoder's report, in the units of the status record the engine hands
// to the program (see sstvengine.h for the record layout).
#pragma once

#include <cstdint>

namespace sstv {

enum DecodeState : uint32_t {
    kWaitingForVis = 0, // listening for a VIS header
    kReceiving = 1,     // picture lines arriving
    kIdle = 2,          // not listening (paused, automatic start off) or just set idle
    kImageDone = 3,     // a picture was stopped before its end; its lines stay
    kStarting = 4,      // a picture has started, its first line is not complete yet
    kFinished = 5,      // a picture is complete; held until set to idle
    kNoiseAbort = 6,    // a picture was abandoned for noise; held until set to idle
};

struct DecodeStatus {
    uint32_t numLinesReceived = 0;
    uint32_t visCode = 0;
    uint32_t modeIndex = 0;
    uint32_t state = kIdle;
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
