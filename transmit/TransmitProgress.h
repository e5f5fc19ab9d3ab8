// The line a transmission has reached, from the output samples the engine has sent.
#pragma once

#include <cstdint>

namespace transmit {

// Output samples per second the progress assumes, and what comes before the first picture line:
// 0.5 s of lead-in and the 910 ms VIS header.
inline constexpr double kTransmitSampleRate = 44100.0;
inline constexpr std::int64_t kLeadInSamples = 22050;
inline constexpr std::int64_t kVisHeaderSamples = 40131;

// True for the VIS codes whose modes send one line for two picture rows (the progress counts two
// rows per line sent).
bool isDoubledLineVis(std::int64_t visCode);

// The picture row reached after `samplesSent` output samples in a mode of `lineTimeMs` per line and
// `numLines` rows: 0 until the header is through, then one per line time (two for the doubled
// codes), never beyond numLines. lineTimeMs must be above 0.
std::int64_t transmitLine(std::int64_t samplesSent, double lineTimeMs, std::int64_t visCode,
                          std::int64_t numLines);

} // namespace transmit
