/*
 * Converts the threshold, skew and offset between the values the user and engine work with and the
 * integer positions of their sliders, and formats the labels. Each conversion to a position passes
 * through one bounding step before it becomes an int. The skew and offset conversions come in
 * pairs that must stay inverse to each other, so a change to a centre or scale has to reach both
 * directions.
 */
#include "receive/TuningScale.h"

#include "common/NumberFormat.h"
#include "engine/SstvStatusClass.h"

#include <algorithm>
#include <cmath>

namespace receive {
namespace {

// Far beyond every slider's range, and small enough to convert to int safely: the slider then
// holds the value at its nearer end.
constexpr double kPositionLimit = 1'000'000'000.0;

int boundedPosition(double position) {
    // Converting a double outside int's range is undefined, hence the clamp. It does not stop a
    // NaN, so callers must rule that out first.
    return static_cast<int>(std::clamp(position, -kPositionLimit, kPositionLimit));
}

double skewFactor(bool x20Down) {
    return x20Down ? kSkewX20Factor : 1;
}

} // namespace

std::int64_t engineThreshold(double userValue) {
    // The user's value is truncated before the subtraction: 2500.7 gives 500, not 499, which
    // matches the stored threshold of 2500.
    return kThresholdTop - TruncateToInteger(userValue);
}

std::int64_t storedThreshold(double userValue) {
    return TruncateToInteger(userValue);
}

int thresholdSliderPosition(double userValue) {
    if (std::isnan(userValue)) {
        return 0;
    }
    return boundedPosition(std::trunc(userValue));
}

double skewAtPosition(int position, bool x20Down) {
    // Position 5008 gives 1.000001, or 1.00002 with the factor of twenty.
    double x = (position - kSkewCentre) / kSkewPositionsPerUnit;
    if (x20Down) {
        x = kSkewX20Factor * x;
    }
    return 1 + x;
}

std::optional<int> skewSliderPosition(double skew, bool x20Down) {
    if (!std::isfinite(skew)) {
        return std::nullopt;
    }
    const double position = (skew - 1) * kSkewPositionsPerUnit / skewFactor(x20Down) + kSkewCentre;
    return boundedPosition(std::round(position));
}

double lowestSkew(bool x20Down) {
    return skewAtPosition(0, x20Down);
}

double highestSkew(bool x20Down) {
    return skewAtPosition(kSkewTop, x20Down);
}

QString skewText(double skew) {
    return FormatNumber(skew, u"#.00000000");
}

double fineOffsetAtPosition(int position) {
    return (position - kOffsetCentre) / kOffsetPositionsPerMs;
}

std::optional<int> offsetSliderPosition(double milliseconds) {
    if (!std::isfinite(milliseconds)) {
        return std::nullopt;
    }
    // Truncation follows the addition of the centre, so within the slider's range it rounds down:
    // 12.5 ms gives 5125, and -0.05 ms gives 4999.
    return boundedPosition(std::trunc(milliseconds * kOffsetPositionsPerMs + kOffsetCentre));
}

QString offsetSetterText(double milliseconds) {
    return FormatNumber(milliseconds, u"-###.0000");
}

QString fineOffsetText(double milliseconds) {
    return offsetSetterText(milliseconds) + QStringLiteral(" msec");
}

QString majorOffsetText(double majorMilliseconds) {
    return FormatNumber(majorMilliseconds * 0.001, u"-###.00");
}

double currentLineTime(const engine::SstvStatusClass& status) {
    const std::int64_t index = status.sstvModeIndex;
    if (index < 0 || index >= status.sstvModes.size()) {
        return 0.0;
    }
    return status.sstvModes[index].lineTime;
}

int labelClickStep(Qt::KeyboardModifiers modifiers) {
    int step = 1;
    if (modifiers & Qt::ShiftModifier) {
        step = 10;
    }
    if (modifiers & Qt::AltModifier) {
        step = 100;
    }
    if (modifiers & Qt::ControlModifier) {
        step = 1000;
    }
    return step;
}

int wheelTarget(int value, int deltaY, bool invertPolarity) {
    // The sum is taken in 64 bits, since negating or adding extreme int values could overflow.
    const std::int64_t target = std::int64_t(value) + (invertPolarity ? -std::int64_t(deltaY) : deltaY);
    return boundedPosition(double(target));
}

HalfOffsetStep halfOffsetStep(std::int64_t state, double fineOffset, double lineTime) {
    // With an offset of 10 and a line time of 400, the presses give 410, -390 and 10 again. An
    // unexpected state is treated as the third press, which leads back to state 0.
    switch (state) {
    case 0:
        return {fineOffset + lineTime, 1};
    case 1:
        return {fineOffset - 2 * lineTime, 2};
    default:
        return {fineOffset + lineTime, 0};
    }
}

} // namespace receive
