/*
 * One function-local mutex, built on the first call, serves every caller.
 */
#include "dsp/FftwPlanning.h"

namespace sstv::dsp {

std::mutex& fftwPlannerMutex() {
    static std::mutex planner;
    return planner;
}

} // namespace sstv::dsp
