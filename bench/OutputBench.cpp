// output-bench: what the sound output's thread spends per device callback while a transmission
// plays, at the transmit rate and at 48 kHz (where the sound is resampled), and what the whole
// process spends per second of sound (the callback and whatever renders ahead of it).
//
// The callback figures: the null backend's hand-driven clock pulls 1024 frames a callback, as
// PortAudio does here; before each callback whatever renders ahead is given its time, and only the
// callback itself is timed, on its own thread's CPU clock. The process figure: the null backend's
// real-time clock plays the transmission for --real-seconds, and the process's CPU time over that
// stretch is divided by it (the clock's own thread, waking every 10 ms, included).
//
//   output-bench [--seconds N] [--real-seconds N]      default 60 and 10 seconds of sound per row
#include "audio/NullAudioBackend.h"
#include "audio/OutputPipeline.h"
#include "audio/OutputQueue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace sstv::audio;

constexpr std::size_t kCallbackFrames = 1024;

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A frequency-modulated tone between 1500 and 2300 Hz, as an SSTV picture sounds.
std::vector<std::int16_t> pictureLikeSound(double seconds) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kTransmitRate));
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double hz = 1900.0 + 400.0 * std::sin(2.0 * M_PI * 3.0 * static_cast<double>(i) / kTransmitRate);
        phase += 2.0 * M_PI * hz / kTransmitRate;
        samples[i] = static_cast<std::int16_t>(std::lround(20000.0 * std::sin(phase)));
    }
    return samples;
}

struct Row {
    double deviceRate;
    double ppm;
};

// The process's CPU time per second of sound while a real-time clock plays it.
double processCpuPerSecond(const Row& row, double seconds) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend device(NullAudioBackend::Clock::RealTime, row.deviceRate);
    pipeline.setPpm(row.ppm);
    std::vector<std::int16_t> sound = pictureLikeSound(seconds + 5.0);
    queue.startTransmit(std::make_unique<BufferSource>(std::move(sound)), 0.0);
    const double start = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    device.startOutput(0, pipeline);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    device.stopOutput();
    return (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - start) / seconds;
}

void measure(const Row& row, double seconds, double realSeconds) {
    OutputQueue queue;
    OutputPipeline pipeline(queue);
    NullAudioBackend device(NullAudioBackend::Clock::Manual, row.deviceRate);
    device.startOutput(0, pipeline);
    pipeline.setPpm(row.ppm);
    queue.startTransmit(std::make_unique<BufferSource>(pictureLikeSound(seconds)), 0.0);

    const auto callbacks = static_cast<std::size_t>(seconds * row.deviceRate / kCallbackFrames);
    std::vector<float> out(kCallbackFrames);
    std::vector<double> times;
    times.reserve(callbacks);
    for (std::size_t i = 0; i < callbacks; ++i) {
        pipeline.waitUntilRenderedAhead();
        const double start = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        pipeline.render(out.data(), out.size());
        times.push_back(cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - start);
    }
    device.stopOutput();

    double total = 0.0;
    for (double t : times) {
        total += t;
    }
    std::sort(times.begin(), times.end());
    const double process = processCpuPerSecond(row, realSeconds);
    std::printf("%8.0f Hz %6.1f ppm   %7.2f us   %7.2f us   %7.2f us   %8.3f ms\n", row.deviceRate, row.ppm,
                total / static_cast<double>(times.size()) * 1e6, times[times.size() * 99 / 100] * 1e6,
                times.back() * 1e6, process * 1e3);
}

} // namespace

int main(int argc, char** argv) {
    double seconds = 60.0;
    double realSeconds = 10.0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--real-seconds" && i + 1 < argc) {
            realSeconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: output-bench [--seconds N] [--real-seconds N]\n");
            return 2;
        }
    }
    if (!(seconds > 0.0 && seconds <= 3600.0 && realSeconds > 0.0 && realSeconds <= 3600.0)) {
        std::fprintf(stderr, "output-bench: --seconds and --real-seconds must be above 0 and at most 3600\n");
        return 2;
    }
    std::printf("%zu frames a callback, %.0f s of sound a row; the process over %.0f s in real time\n",
                kCallbackFrames, seconds, realSeconds);
    std::printf("     device rate   ppm   callback mean   p99          max    process CPU per s of sound\n");
    for (const Row& row : {Row{44100.0, 0.0}, Row{48000.0, 0.0}, Row{48000.0, 12.5}, Row{44100.0, 12.5}}) {
        measure(row, seconds, realSeconds);
    }
    return 0;
}
