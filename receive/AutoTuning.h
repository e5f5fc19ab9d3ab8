// Whether the skew and offset that the engine's automatic tracking measured for a finished picture
// are taken into the tuning sliders.
#pragma once

namespace receive {

// The set limits: a value is within them when it lies strictly between the two, or when either
// limit is 0 (a 0 switches that quantity's range test off). A value that is not a number fails
// both comparisons.
bool withinAutoLimits(double value, double minimum, double maximum);

// A measured value is taken only when it is a finite number that the slider can show (lowest to
// highest reach) and it lies within the set limits. A value beyond the slider's reach would
// otherwise be put at the slider's end, a figure the engine never measured; one that is not a
// number has no position at all.
bool acceptAutomaticValue(double value, double minimum, double maximum, double lowestReach,
                          double highestReach);

} // namespace receive
