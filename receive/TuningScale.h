// The three tuning quantities of the "Adjustments" rows and the slider positions that carry them.
//
// Threshold: positions 0 to 3000 are the user's value; the engine takes 3000 minus it.
// Skew: positions 0 to 10000 around 5000; one position is 1/8,000,000 of sample-clock ratio, or
// twenty times that while "x20" is down.
// Offset: fine positions 0 to 10000 around 5000, one position is 0.1 ms; the hidden major slider adds
// whole line times.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

namespace engine {
class SstvStatusClass;
}

namespace receive {

inline constexpr int kThresholdTop = 3000;
inline constexpr int kSkewCentre = 5000;
inline constexpr int kSkewTop = 10000;
inline constexpr double kSkewPositionsPerUnit = 8'000'000.0;
inline constexpr int kSkewX20Factor = 20;
inline constexpr int kOffsetCentre = 5000;
inline constexpr int kOffsetTop = 10000;
inline constexpr double kOffsetPositionsPerMs = 10.0;

// ---- Threshold
// What the engine receives for the user's threshold value: 3000 minus it, truncated toward zero.
std::int64_t engineThreshold(double userValue);
// The user's value as stored: truncated toward zero.
std::int64_t storedThreshold(double userValue);
// The slider position for a threshold value (truncated toward zero; the slider holds it in range).
int thresholdSliderPosition(double userValue);

// ---- Skew
// The skew a slider position gives: 1 + F x (p - 5000) / 8,000,000, F = 20 with x20 down.
double skewAtPosition(int position, bool x20Down);
// The slider position showing a skew under the current factor, rounded to the nearest position so
// that a skew a position produced gives that same position back (truncating would lower about half
// of them by one on every round trip). Nothing for a skew that is not a finite number.
std::optional<int> skewSliderPosition(double skew, bool x20Down);
// The lowest and highest skew the slider reaches under the current factor.
double lowestSkew(bool x20Down);
double highestSkew(bool x20Down);
// The skew as the skew row shows it ("#.00000000": 1.0 reads 1.00000000, 0.999375 reads .99937500).
QString skewText(double skew);

// ---- Offset
// The fine offset of a slider position, milliseconds: (p - 5000) / 10.
double fineOffsetAtPosition(int position);
// The fine slider position of an offset in milliseconds, truncated toward zero (exact for every
// offset a position produces). Nothing for an offset that is not a finite number.
std::optional<int> offsetSliderPosition(double milliseconds);
// The reach of the fine slider, milliseconds.
inline constexpr double kLowestFineOffset = -500.0;
inline constexpr double kHighestFineOffset = 500.0;
// The offset row's label as the setter writes it ("-###.0000") and as the slider shows it (the same
// followed by " msec").
QString offsetSetterText(double milliseconds);
QString fineOffsetText(double milliseconds);
// The hidden major row's label: the major part in seconds ("-###.00").
QString majorOffsetText(double majorMilliseconds);
// The line time of the snapshot's current mode, milliseconds; 0 when the mode index names no mode.
double currentLineTime(const engine::SstvStatusClass& status);

// ---- The small controls around the sliders
// The step of a click on a row label: 1; 10 with Shift; 100 with Option (Alt); 1000 with Command
// (Qt's Control modifier). The keys are tested in that order and the last one held wins.
int labelClickStep(Qt::KeyboardModifiers modifiers);
// The wheel's new slider value: the value plus the vertical delta, minus it with inverted polarity.
int wheelTarget(int value, int deltaY, bool invertPolarity);

// "±Line": three presses shift the fine offset by +L, -2L and +L again.
struct HalfOffsetStep {
    double fineOffset; // the new fine offset, milliseconds
    std::int64_t nextState;
};
HalfOffsetStep halfOffsetStep(std::int64_t state, double fineOffset, double lineTime);

} // namespace receive
