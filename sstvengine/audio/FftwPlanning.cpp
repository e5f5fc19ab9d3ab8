/*
 * Hands every caller the same mutex, constructed on first use.
 */
#include "audio/FftwPlanning.h"

namespace sstv::audio {

std::mutex& fftwPlannerMutex() {
    static std::mutex planner;
    return planner;
}

} // namespace sstv::audio
