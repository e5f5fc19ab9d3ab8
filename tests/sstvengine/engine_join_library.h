// The built engine library, loaded as the program loads it, for the tests
// that join the sound side to the decoder and the transmit queue through the
// exported entries.
#pragma once

#include "modem_test_support.h"
#include "sstvengine.h"
#include "sstvengine/audio_pulse_daemon.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace sstv::test {

class JoinedEngine : public ::testing::Test {
protected:
    static void* handle() {
        static void* h = dlopen(STATION_FRAMEWORKS_DIR "/libSstvEngine.so", RTLD_NOW | RTLD_LOCAL);
        return h;
    }
    template <typename F> static F entry(const char* name) {
        void* h = handle();
        void* p = h ? dlsym(h, name) : nullptr;
        EXPECT_NE(p, nullptr) << name;
        return reinterpret_cast<F>(p);
    }

    struct Status {
        uint32_t u32(size_t off) const {
            uint32_t v;
            std::memcpy(&v, block + off, 4);
            return v;
        }
        uint8_t block[SSTV_STATUS_BLOCK_BYTES];
    };
    static Status status() {
        Status s;
        entry<void (*)(void*)>("GetSstvStatus")(s.block);
        return s;
    }
    static uint32_t state() { return status().u32(SSTV_STATUS_DECODE_STATE); }
    static uint32_t outputIndex() { return status().u32(SSTV_STATUS_SOUND_OUTPUT_INDEX_SINCE_IMAGE_START); }
    static uint32_t outputDone() { return status().u32(SSTV_STATUS_SOUND_OUTPUT_IS_DONE); }

    // Polls until done() or the deadline; true when done() held.
    static bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    // Receives into `received` with automatic mode and start, as a station
    // does. The picture belongs to the fixture, so it outlives the engine's
    // use of it.
    void listen() {
        entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(received.pixels.data(), kBitmapWidth * 4,
                                                                  4);
        entry<void (*)(int64_t)>("SstvAutoMode")(1);
        entry<void (*)(int64_t)>("SstvAutoReceive")(1);
        entry<void (*)(int64_t)>("SstvDecodingMode")(1);
        entry<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    }

    void SetUp() override {
        // The engine's sound side lists the devices through ALSA, whose
        // plugins must stay loaded for a sanitizer build's leak check.
        audio::test_support::pinAlsaPlugins();
        ASSERT_NE(handle(), nullptr) << dlerror();
        entry<void (*)()>("CreateSstvBackgroundThread")();
    }
    void TearDown() override {
        entry<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
        entry<void (*)()>("QuitSstvStuff")();
    }

    Picture received;
};

} // namespace sstv::test
