/*
 * Turns the count of samples sent into a picture row: the lead-in and header come off and the rest
 * is divided by the samples per line.
 */
#include "transmit/TransmitProgress.h"

#include <cmath>

namespace transmit {

bool isDoubledLineVis(std::int64_t visCode) {
    return visCode == 52 || visCode == 48 || visCode == 36 || visCode == 32;
}

std::int64_t transmitLine(std::int64_t samplesSent, double lineTimeMs, std::int64_t visCode,
                          std::int64_t numLines) {
    const double samplesPerLine = lineTimeMs * kTransmitSampleRate / 1000;
    double x = double(samplesSent - kLeadInSamples) - double(kVisHeaderSamples);
    if (x < 0) {
        x = 0;
    }
    auto line = static_cast<std::int64_t>(std::trunc(x / samplesPerLine));
    if (isDoubledLineVis(visCode)) {
        line *= 2;
    }
    if (line > numLines) {
        line = numLines;
    }
    return line;
}

} // namespace transmit
