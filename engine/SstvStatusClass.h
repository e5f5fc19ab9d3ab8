// The engine's status snapshot. The main window keeps one and refreshes it at
// every poll; readers use the fields directly. Integer fields come from
// unsigned 32-bit record fields, so none read from the engine is negative.
#pragma once

#include "engine/SoundReport.h"
#include "engine/SstvModeClass.h"

#include <QList>
#include <QStringList>
#include <cstdint>

namespace engine {

class SstvEngineApi;

class SstvStatusClass {
public:
    explicit SstvStatusClass(SstvEngineApi& engine) : engine_(engine) {}
    virtual ~SstvStatusClass() = default;
    SstvStatusClass(const SstvStatusClass&) = delete;
    SstvStatusClass& operator=(const SstvStatusClass&) = delete;

    // Fetches the status record and copies every field; sstvModes is left alone.
    virtual void update();
    // Fetches numVisModes and appends one mode per engine mode to sstvModes.
    // It never empties the list first: call it once per status object.
    virtual void getVisModes();
    // The modes' names in engine order, as the mode menus list them.
    QStringList modeNames() const;
    // Acknowledges a new image to the engine; the cleared startNewImage
    // arrives with the next update.
    virtual void ResetStartNewImage();
    // Fetches the engine's sound report, a record of its own beside the status: whether an output
    // device plays and the running counts of breaks in the sound. Asking opens the chosen output
    // device when its stream sleeps, so that the answer is the device's as it is now.
    SoundReport openOutputAndReport() const { return SoundReport::fetch(engine_); }

    std::int64_t numLinesReceived = 0;
    std::int64_t visCode = 0;
    std::int64_t sstvDecodeState = 0;
    std::int64_t requiredThreshold = 0;
    std::int64_t minDetectedStdDev = 0;
    std::int64_t minDisplayStd = 0;
    // The running count of breaks in the sound input, as the sound report's.
    std::int64_t soundInputBreaks = 0;
    double skew = 0.0;
    double offset = 0.0;
    double usedFreqOffset = 0.0;
    std::int64_t sstvModeIndex = 0;
    std::int64_t autoSkewOn = 0;
    std::int64_t numVisModes = 0;
    QList<SstvModeClass> sstvModes; // position = engine mode number
    std::int64_t startNewImage = 0;
    double autoSkewValue = 0.0;
    std::int64_t didIgnoreVisMode = 0; // VIS code + 1, 0 when none
    std::int64_t decodeBlockLength = 0;
    std::int64_t decodeBlockInPtr = 0;
    std::int64_t soundOutputIndexSinceImageStart = 0;
    std::int64_t soundOutputIsDone = 0;
    double autoOffsetValue = 0.0;
    std::int64_t autoOffsetOn = 0;
    double figureOfMerit = 0.0;
    // The chosen sound input delivers nothing (it stopped, or its sound server went away) and the
    // engine is opening it again every few seconds.
    std::int64_t soundInputLost = 0;

private:
    SstvEngineApi& engine_;
};

} // namespace engine
