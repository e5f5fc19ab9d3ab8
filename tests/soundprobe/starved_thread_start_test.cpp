// Listing the sound devices on a machine so loaded that a new thread first runs more than a second
// after it was made. PortAudio asks the JACK client library for a client while it lists the devices,
// and that library gives up on a thread it started when the thread has not run within about a second,
// frees it, and the thread crashes the process once it runs. Here every thread the process starts is
// held back that long: pthread_create is replaced for the whole process (exported from this
// executable, so the libraries' calls come here too), which is why this test has an executable of its own.
#include "audio/PortAudioBackend.h"

#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <pthread.h>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kStartDelay{1500};

std::atomic<int> heldBackStarts{0};
std::atomic<int> heldBackRuns{0};

struct HeldBack {
    void* (*routine)(void*);
    void* argument;
};

void* startLate(void* opaque) {
    const HeldBack start = *static_cast<HeldBack*>(opaque);
    delete static_cast<HeldBack*>(opaque);
    std::this_thread::sleep_for(kStartDelay);
    heldBackRuns.fetch_add(1);
    return start.routine(start.argument);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    heldBackStarts.fetch_add(1);
    auto* start = new HeldBack{routine, argument};
    const int error = real(thread, attributes, &startLate, start);
    if (error != 0) {
        delete start;
    }
    return error;
}

TEST(StarvedThreadStart, ListingTheSoundDevicesSurvivesIt) {
    std::unique_ptr<sstv::audio::PortAudioBackend> backend = sstv::audio::PortAudioBackend::create();
    ASSERT_NE(backend, nullptr);
    backend.reset();
    // The sound library did start threads, so the listing went through the slow start.
    EXPECT_GT(heldBackStarts.load(), 0);
    // Threads the libraries gave up on run now: a freed one would crash the process here. Every
    // held-back thread gets to its routine, however late a busy machine runs it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (heldBackRuns.load() < heldBackStarts.load() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(heldBackRuns.load(), heldBackStarts.load());
}
