// The texts of the receive status display, each built from one copy of the engine's status record.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace receive {

// The status label's text for a decode state; nothing for a state the engine does not define (the
// label then keeps its text).
std::optional<QString> decodeStateText(std::int64_t state, std::int64_t linesReceived, double usedFreqOffset);

// The status label's text while the sound input delivers nothing and the engine tries it again.
QString soundInputLostText();

// "Last Offset <Hz> Hz   Noise: <noise>".
QString lastOffsetText(double usedFreqOffset, double figureOfMerit);

// The threshold row's figures, each 3000 minus the engine's figure: "<in force> [<display>] <detected>".
QString thresholdText(std::int64_t requiredThreshold, std::int64_t minDisplayStd,
                      std::int64_t minDetectedStdDev);
// minDisplayStd at or above this leaves the threshold figures as they are.
inline constexpr std::int64_t kNoDisplayFigure = 9999;

// "Ignored VIS code <code> <mode name>".
QString ignoredVisText(std::int64_t code, const QString& modeName);

// The window title while an audio file is decoded, or the program's name.
QString windowTitle(std::int64_t decodeBlockLength, std::int64_t decodeBlockInPtr, std::int64_t sampleRate,
                    std::int64_t bitSize, std::int64_t numChannels);
inline constexpr char kProgramTitle[] = "Velmora SSTV";

// The UDP status message that reports a picture's measured frequency offset.
QString freqOffsetMessage(double usedFreqOffset);

} // namespace receive
