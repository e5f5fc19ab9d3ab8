// listening-bench: what listening costs when nothing is received. Live sound reaches the engine
// through its live input path in real time, as a radio's does, while this program polls the level
// and the spectrum as the station's window does (every 250 ms); it prints the engine's CPU time per
// second of sound, and the process's peak memory.
//
// The sound comes either through the SDR stream's UDP listener on 127.0.0.1 (the default: this
// program sends it, and the time it spends sending is not counted), or from a sound input row
// (--input ROW), which then listens to whatever that device hears, for example a PulseAudio null
// sink's monitor that something else plays into.
//
//   listening-bench [--seconds N] [--signal silence|noise] [--input ROW]
//       default: 20 seconds of band-limited receiver noise (300-2700 Hz) at 44100 Hz
#include "EngineHandle.h"
#include "signal/ReceiverChannel.h"
#include "sstvengine.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <netinet/in.h>
#include <string>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRate = 44100;
constexpr int kSamplesPerDatagram = kRate / 100; // 10 ms, as an SDR program sends
constexpr auto kPollInterval = std::chrono::milliseconds(250);
constexpr int kSpectrumColumns = 246; // the spectrum view's width in the window

struct Options {
    double seconds = 20.0;
    bool noise = true;
    long inputRow = -1; // -1: the UDP stream
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seconds" && i + 1 < argc) {
            options.seconds = std::atof(argv[++i]);
        } else if (arg == "--signal" && i + 1 < argc) {
            const std::string signal = argv[++i];
            if (signal != "silence" && signal != "noise")
                return false;
            options.noise = signal == "noise";
        } else if (arg == "--input" && i + 1 < argc) {
            options.inputRow = std::atol(argv[++i]);
        } else {
            return false;
        }
    }
    return options.seconds > 0.0 && options.seconds <= 3600.0;
}

double cpuSeconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A UDP port on 127.0.0.1 that was free a moment ago.
int freeLoopbackPort() {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// Sends the sound to the port in 10 ms datagrams, paced by the clock; returns the CPU time this
// thread spent doing it, which is the sender's and not the engine's.
double streamInRealTime(const std::vector<int16_t>& sound, int port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<unsigned char> datagram(kSamplesPerDatagram * 2);
    auto next = std::chrono::steady_clock::now();
    for (size_t at = 0; at + kSamplesPerDatagram <= sound.size(); at += kSamplesPerDatagram) {
        for (int i = 0; i < kSamplesPerDatagram; ++i) {
            const auto v = static_cast<uint16_t>(sound[at + static_cast<size_t>(i)]);
            datagram[2 * static_cast<size_t>(i)] = static_cast<unsigned char>(v & 0xFF);
            datagram[2 * static_cast<size_t>(i) + 1] = static_cast<unsigned char>(v >> 8);
        }
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
    }
    ::close(fd);
    return cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr, "usage: listening-bench [--seconds N] [--signal silence|noise] [--input ROW]\n");
        return 2;
    }
    bench::EngineHandle engine(bench::defaultEnginePath());
    if (!engine.ok()) {
        std::fprintf(stderr, "listening-bench: %s\n", engine.error().c_str());
        return 1;
    }
    std::vector<uint32_t> bitmap(static_cast<size_t>(SSTV_BITMAP_WIDTH) * SSTV_BITMAP_HEIGHT, 0xFF000000u);
    engine.fn<void (*)()>("CreateSstvBackgroundThread")();
    engine.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(bitmap.data(), SSTV_BITMAP_WIDTH * 4, 4);
    engine.fn<void (*)(int64_t)>("SstvAutoMode")(1);
    engine.fn<void (*)(int64_t)>("SstvAutoReceive")(1);
    engine.fn<int64_t (*)()>("BuildSoundDeviceList")();

    std::vector<int16_t> sound;
    int port = 0;
    if (options.inputRow >= 0) {
        engine.fn<void (*)(int64_t)>("StartSoundInput")(options.inputRow);
    } else {
        port = freeLoopbackPort();
        engine.fn<void (*)(int64_t, int64_t)>("CreateUdpAudioListener")(port, 1);
        engine.fn<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(1, kRate);
        if (options.noise) {
            sstv::test::ChannelOptions channel;
            channel.rate = kRate;
            channel.snrDb = 0.0; // noise as loud as a picture at the usual level would be
            sound = sstv::test::receiverNoise(options.seconds, channel);
        } else {
            sound.assign(static_cast<size_t>(options.seconds * kRate), 0);
        }
    }
    // The sound side and the decoder are up: from here on the time is listening's.
    using GetSpectrumFn = int64_t (*)(int64_t, int64_t, int64_t, int64_t, int64_t, double*);
    const auto level = engine.fn<int64_t (*)()>("GetCurrentInputVolume");
    const auto spectrum = engine.fn<GetSpectrumFn>("GetSstvSpectrum");
    std::vector<double> columns(SSTV_SPECTRUM_MAX_COLUMNS);

    const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const auto start = std::chrono::steady_clock::now();
    double senderCpu = 0.0;
    std::thread sender;
    if (port > 0)
        sender = std::thread([&] { senderCpu = streamInRealTime(sound, port); });
    const auto end = start + std::chrono::duration<double>(options.seconds);
    int64_t peakLevel = 0;
    for (auto tick = start + kPollInterval; tick <= end; tick += kPollInterval) {
        std::this_thread::sleep_until(tick);
        peakLevel = std::max(peakLevel, level());
        spectrum(kSpectrumColumns, 800, 2600, -120, 0, columns.data());
    }
    if (sender.joinable())
        sender.join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore - senderCpu;

    engine.fn<void (*)()>("QuitSstvStuff")();
    std::printf("listening-bench: %s, %.1f s of sound through %s\n", options.noise ? "noise" : "silence",
                elapsed, port > 0 ? "the UDP stream" : "the sound input");
    std::printf("  input level seen (peak): %lld of 32767\n", static_cast<long long>(peakLevel));
    std::printf("  engine CPU per second of sound: %.2f ms (%.2f %% of a core)\n", 1000.0 * cpu / elapsed,
                100.0 * cpu / elapsed);
    std::printf("  peak resident memory: %.1f MB\n", bench::statusKilobytes("VmHWM") / 1024.0);
    return 0;
}
