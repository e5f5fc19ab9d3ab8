#include "audio/ThreadPriority.h"

#if defined(__unix__) || defined(__APPLE__)
#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#if defined(__linux__)
#include <sys/syscall.h>
#include <unistd.h>
#endif
#endif

namespace sstv::audio {

#if defined(__unix__) || defined(__APPLE__)

namespace {

// Below the sound server's own threads, which usually take the top of the
// range, and above everything ordinary.
constexpr int kWantedRealTimePriority = 70;

bool tryRealTime() {
    const int lowest = sched_get_priority_min(SCHED_FIFO);
    const int highest = sched_get_priority_max(SCHED_FIFO);
    int wanted = std::clamp(kWantedRealTimePriority, lowest, highest);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        static_cast<int>(limit.rlim_cur) < wanted) {
        // The limit binds an unprivileged process; a privileged one may go
        // beyond it, so the wanted value is tried first all the same.
        sched_param parameters{};
        parameters.sched_priority = wanted;
        if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0) {
            return true;
        }
        wanted = static_cast<int>(limit.rlim_cur);
        if (wanted < lowest) {
            return false;
        }
    }
    sched_param parameters{};
    parameters.sched_priority = wanted;
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) == 0;
}

#if defined(__linux__)
// Linux keeps a nice value per thread: the lowest this thread may take.
void tryLowerNice() {
    const auto thread = static_cast<id_t>(syscall(SYS_gettid));
    for (int nice = -20; nice < 0; ++nice) {
        if (setpriority(PRIO_PROCESS, thread, nice) == 0) {
            return;
        }
    }
}
#else
void tryLowerNice() {}
#endif

} // namespace

bool raiseCurrentThreadPriority() {
    if (tryRealTime()) {
        return true;
    }
    tryLowerNice();
    return false;
}

#else

bool raiseCurrentThreadPriority() {
    return false;
}

#endif

} // namespace sstv::audio
