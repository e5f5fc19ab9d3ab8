// FFTW's planner is not thread-safe: every plan made or destroyed in the
// engine goes through this one lock. Executing a plan needs no lock.
#pragma once

#include <mutex>

namespace sstv::dsp {

std::mutex& fftwPlannerMutex();

} // namespace sstv::dsp
