#include "audio/JackThreadStart.h"

#if STATION_HAVE_JACK

#include <future>
#include <jack/jack.h>
#include <jack/thread.h>
#include <memory>
#include <mutex>
#include <pthread.h>

namespace sstv::audio {

namespace {

struct ThreadStart {
    void* (*routine)(void*) = nullptr;
    void* argument = nullptr;
    std::promise<void> running;
};

void* runStarted(void* opaque) {
    void* (*routine)(void*) = nullptr;
    void* argument = nullptr;
    {
        const std::unique_ptr<ThreadStart> start(static_cast<ThreadStart*>(opaque));
        routine = start->routine;
        argument = start->argument;
        start->running.set_value();
    }
    // Nothing of this frame outlives the call: JACK's threads may end with pthread_exit.
    return routine(argument);
}

// JACK's attributes (real-time scheduling, stack size) are passed on as they are.
int createRunningThread(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                        void* argument) {
    auto start = std::make_unique<ThreadStart>();
    start->routine = routine;
    start->argument = argument;
    std::future<void> running = start->running.get_future();
    const int error = pthread_create(thread, attributes, &runStarted, start.get());
    if (error != 0) {
        return error;
    }
    start.release(); // the thread owns it now
    running.wait();
    return 0;
}

} // namespace

void guardJackThreadStarts() {
    static std::once_flag installed;
    std::call_once(installed, [] { jack_set_thread_creator(&createRunningThread); });
}

} // namespace sstv::audio

#else

namespace sstv::audio {

void guardJackThreadStarts() {}

} // namespace sstv::audio

#endif
