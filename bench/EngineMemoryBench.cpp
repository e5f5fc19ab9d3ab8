// engine-memory-bench: the engine's resident memory around the decoding of a
// long audio file, measured as the station uses the engine (through its
// exported entries: the samples are written into the block the engine hands
// out, which goes back to it without a copy). It prints the process's
// resident memory when idle, once the block is filled, once it is handed
// over (no more: nothing is copied), and once the engine reports the decoding
// ended; the last should be back within a few tens of megabytes of idle.
//
//   engine-memory-bench [MINUTES [RATE]]     default: 120 minutes at 44100 Hz
#include "EngineHandle.h"
#include "sstvengine.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using DecodeBlockFn = int64_t (*)(int64_t, const int16_t*, int64_t, int64_t);
using DecodeBlockBufferFn = int16_t* (*)(int64_t);

// Quiet noise: the detector and the demodulator work on it as on a real
// recording between pictures.
void fillWithNoise(int16_t* samples, size_t count) {
    uint32_t x = 22222u;
    for (size_t i = 0; i < count; ++i) {
        x = x * 1664525u + 1013904223u;
        samples[i] = static_cast<int16_t>(static_cast<int32_t>(x >> 16) % 2001 - 1000);
    }
}

} // namespace

int main(int argc, char** argv) {
    const double minutes = argc > 1 ? std::atof(argv[1]) : 120.0;
    const int rate = argc > 2 ? std::atoi(argv[2]) : 44100;
    if (!(minutes > 0.0) || rate < 8000 || rate > 96000) {
        std::fprintf(stderr, "usage: engine-memory-bench [MINUTES [RATE 8000..96000]]\n");
        return 2;
    }
    bench::EngineHandle engine(bench::defaultEnginePath());
    if (!engine.ok()) {
        std::fprintf(stderr, "cannot load the engine: %s\n", engine.error().c_str());
        return 1;
    }
    engine.fn<void (*)()>("CreateSstvBackgroundThread")();
    std::vector<uint32_t> bitmap(1024 * 768, 0xFF000000u);
    engine.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(bitmap.data(), 1024 * 4, 4);
    engine.fn<void (*)(int64_t)>("SstvAutoMode")(1);
    engine.fn<void (*)(int64_t)>("SstvAutoReceive")(1);
    engine.fn<void (*)(int64_t)>("SstvDecodingMode")(1);
    engine.fn<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));

    const long idle = bench::statusKilobytes("VmRSS");
    const size_t count = static_cast<size_t>(minutes * 60.0 * rate);
    std::printf("file: %.1f minutes at %d Hz, %zu samples (%.0f MB)\n", minutes, rate, count,
                count * 2.0 / (1024.0 * 1024.0));
    std::printf("idle:                          %8.1f MB\n", bench::megabytes(idle));

    int16_t* const samples =
        engine.fn<DecodeBlockBufferFn>("SstvDecodeBlockBuffer")(static_cast<int64_t>(count));
    if (samples == nullptr) {
        std::fprintf(stderr, "the engine has no block of %zu samples\n", count);
        return 1;
    }
    fillWithNoise(samples, count);
    std::printf("block filled:                  %8.1f MB\n",
                bench::megabytes(bench::statusKilobytes("VmRSS")));
    const auto start = std::chrono::steady_clock::now();
    if (engine.fn<DecodeBlockFn>("SstvDecodeBlock")(static_cast<int64_t>(count), samples, 0, rate) < 0) {
        std::fprintf(stderr, "the engine refused the block\n");
        return 1;
    }
    std::printf("block handed over:             %8.1f MB\n",
                bench::megabytes(bench::statusKilobytes("VmRSS")));

    // Waits for the decoding's end as the program sees it (the block length
    // back at 0), answering any picture the noise happened to start.
    while (engine.statusU32(SSTV_STATUS_DECODE_BLOCK_LENGTH) != 0) {
        const uint32_t state = engine.statusU32(SSTV_STATUS_DECODE_STATE);
        if (state == SSTV_DECODE_IMAGE_DONE || state == SSTV_DECODE_FINISHED ||
            state == SSTV_DECODE_NOISE_ABORT)
            engine.fn<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const long after = bench::statusKilobytes("VmRSS");
    std::printf("decoding ended (%.0f s):      %8.1f MB\n", seconds, bench::megabytes(after));
    std::printf("peak:                          %8.1f MB\n",
                bench::megabytes(bench::statusKilobytes("VmHWM")));
    std::printf("after the file, above idle:    %8.1f MB\n", bench::megabytes(after - idle));

    engine.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
    engine.fn<void (*)()>("QuitSstvStuff")();
    return 0;
}
