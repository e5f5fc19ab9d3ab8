/*
 * Judges a measured value in two steps: the slider's reach, then the set limits.
 */
#include "receive/AutoTuning.h"

#include <cmath>

namespace receive {

bool withinAutoLimits(double value, double minimum, double maximum) {
    // With limits 0 and 10, a value of 50 passes too.
    return (value > minimum && value < maximum) || minimum == 0 || maximum == 0;
}

bool acceptAutomaticValue(double value, double minimum, double maximum, double lowestReach,
                          double highestReach) {
    // Needed before the limits: a 0 limit would let NaN through.
    if (!std::isfinite(value) || value < lowestReach || value > highestReach) {
        return false;
    }
    return withinAutoLimits(value, minimum, maximum);
}

} // namespace receive
