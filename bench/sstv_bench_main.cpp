// sstv-bench: the engine's measuring harness.
//
//   sstv-bench decode IN.wav OUT.png     decode a recording (automatic mode
//                                        and skew): every picture it holds,
//                                        OUT.png, then OUT-2.png ...; prints
//                                        MODE, NOISE, SKEW and FREQOFFSET
//                                        for each
//   sstv-bench render MODE IN.png OUT.wav
//                                        render a picture (MODE: name or VIS)
//   sstv-bench speed                     real-time factor (CPU seconds per
//                                        second of audio) of render and
//                                        decode, every mode
//   sstv-bench listen PORT RATE OUT.png  decode the UDP audio stream (16-bit
//                                        LE mono PCM at RATE Hz) arriving on
//                                        127.0.0.1:PORT until one picture is
//                                        complete (at most 10 minutes)
#include "EngineHandle.h"
#include "PngFile.h"
#include "WavFile.h"
#include "sstvengine.h"
#include "sstvengine/dsp/LargeBufferAllocator.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using bench::EngineHandle;

namespace {

using DecodeBlockFn = int64_t (*)(int64_t, const int16_t*, int64_t, int64_t);
using DecodeBlockBufferFn = int16_t* (*)(int64_t);
using ModeInfoFn = int64_t (*)(int32_t, void*);

struct ModeRow {
    int index;
    uint32_t vis, lines, width;
    double lineMs;
    std::string name;
};

std::vector<ModeRow> modeList(const EngineHandle& e) {
    std::vector<ModeRow> rows;
    const uint32_t n = e.statusU32(SSTV_STATUS_NUM_VIS_MODES);
    unsigned char block[SSTV_MODE_BLOCK_BYTES];
    for (uint32_t i = 0; i < n; ++i) {
        if (e.fn<ModeInfoFn>("GetSstvModeInfo")(static_cast<int32_t>(i), block) != 1)
            continue;
        ModeRow r;
        r.index = static_cast<int>(i);
        std::memcpy(&r.vis, block + SSTV_MODE_VIS_CODE, 4);
        std::memcpy(&r.lines, block + SSTV_MODE_NUM_LINES, 4);
        std::memcpy(&r.lineMs, block + SSTV_MODE_LINE_TIME_MS, 8);
        std::memcpy(&r.width, block + SSTV_MODE_PIXELS_PER_LINE, 4);
        r.name = reinterpret_cast<const char*>(block + SSTV_MODE_NAME);
        rows.push_back(r);
    }
    return rows;
}

double cpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Hands the samples to the engine and answers its finished pictures as the
// program does, until the whole block is decoded: onFinished sees each
// finished picture (state 5) while the engine still holds it, then the
// picture is let go so the next header can start another. The engine waits
// up to a second for a finished picture to be taken before it decodes on,
// so a poll every 10 ms loses nothing and seldom wakes this thread. The
// engine copies the samples, unless they are the block it handed out
// (SstvDecodeBlockBuffer), which it takes as it is. Returns the number of
// finished pictures, or -1 when the engine refused the block.
int decodeAll(const EngineHandle& e, const int16_t* samples, size_t count, int rate,
              const std::function<void(const unsigned char* status)>& onFinished) {
    if (e.fn<DecodeBlockFn>("SstvDecodeBlock")(static_cast<int64_t>(count), samples, 0, rate) < 0)
        return -1;
    unsigned char block[SSTV_STATUS_BLOCK_BYTES];
    auto u32 = [&](size_t off) {
        uint32_t v;
        std::memcpy(&v, block + off, 4);
        return v;
    };
    int finished = 0;
    for (;;) {
        e.fn<void (*)(void*)>("GetSstvStatus")(block);
        const uint32_t state = u32(SSTV_STATUS_DECODE_STATE);
        if (state == SSTV_DECODE_FINISHED || state == SSTV_DECODE_NOISE_ABORT) {
            if (state == SSTV_DECODE_FINISHED) {
                ++finished;
                if (onFinished)
                    onFinished(block);
            }
            e.fn<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
            continue;
        }
        if (u32(SSTV_STATUS_DECODE_BLOCK_LENGTH) == 0)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return finished;
}

// OUT.png for the first picture, OUT-2.png, OUT-3.png ... for the next.
std::string picturePath(const std::string& out, int number) {
    if (number == 1)
        return out;
    const std::filesystem::path p(out);
    return (p.parent_path() / (p.stem().string() + "-" + std::to_string(number) + p.extension().string()))
        .string();
}

const ModeRow* modeOfVis(const std::vector<ModeRow>& modes, uint32_t vis) {
    for (const auto& m : modes)
        if (m.vis == vis)
            return &m;
    return nullptr;
}

int cmdDecode(EngineHandle& e, const char* in, const char* out) {
    bench::WavReader file;
    std::string error;
    if (!file.open(in, error)) {
        std::fprintf(stderr, "%s: %s\n", in, error.c_str());
        return 1;
    }
    // The samples are read straight into the engine's own block, which it
    // then decodes as it is: the recording is in memory once.
    const size_t count = file.format().frames;
    int16_t* const samples =
        count > 0 ? e.fn<DecodeBlockBufferFn>("SstvDecodeBlockBuffer")(static_cast<int64_t>(count)) : nullptr;
    if (count > 0 && samples == nullptr) {
        std::fprintf(stderr, "%s: no memory for %zu samples\n", in, count);
        return 1;
    }
    if (!file.read(samples, count)) {
        e.fn<DecodeBlockBufferFn>("SstvDecodeBlockBuffer")(0);
        std::fprintf(stderr, "%s: cannot read its samples\n", in);
        return 1;
    }
    const auto modes = modeList(e);
    // The receive bitmap takes 3 MB: in huge pages where the system has them.
    std::vector<uint32_t, sstv::dsp::LargeBufferAllocator<uint32_t>> rx(1024 * 768, 0xFF000000u);
    e.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(rx.data(), 4096, 4);
    e.fn<void (*)(int64_t)>("SstvAutoMode")(1);
    e.fn<void (*)(int64_t)>("SstvAutoReceive")(1);
    e.fn<void (*)(int64_t)>("SetSstvAutoSkew")(1);
    // Each finished picture (its own rows and columns) is copied at once and
    // written afterwards: the engine goes on decoding meanwhile.
    struct Picture {
        uint32_t vis;
        double noise, skew, offset;
        std::vector<uint32_t> pixels;
    };
    std::vector<Picture> pictures;
    const int finished = decodeAll(e, samples, count, file.format().rate, [&](const unsigned char* status) {
        Picture p;
        std::memcpy(&p.vis, status + SSTV_STATUS_VIS_CODE, 4);
        std::memcpy(&p.noise, status + SSTV_STATUS_FIGURE_OF_MERIT, 8);
        std::memcpy(&p.skew, status + SSTV_STATUS_AUTO_SKEW_VALUE, 8);
        std::memcpy(&p.offset, status + SSTV_STATUS_USED_FREQ_OFFSET, 8);
        if (const ModeRow* mode = modeOfVis(modes, p.vis)) {
            p.pixels.resize(static_cast<size_t>(mode->width) * mode->lines);
            for (uint32_t y = 0; y < mode->lines; ++y)
                std::copy_n(rx.begin() + static_cast<ptrdiff_t>(y) * 1024, mode->width,
                            p.pixels.begin() + static_cast<ptrdiff_t>(y) * mode->width);
        }
        pictures.push_back(std::move(p));
    });
    e.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
    if (finished <= 0) {
        std::printf("MODE: none\n");
        return 2;
    }
    int written = 0;
    bool failed = false;
    for (const Picture& p : pictures) {
        const ModeRow* mode = modeOfVis(modes, p.vis);
        std::printf("MODE: %s\n", mode ? mode->name.c_str() : "unknown");
        std::printf("NOISE: %.4f\n", p.noise);
        std::printf("SKEW: %.6f\n", p.skew);
        std::printf("FREQOFFSET: %.1f Hz\n", p.offset);
        if (!mode)
            continue;
        const std::string path = picturePath(out, ++written);
        if (!bench::writePng(path, p.pixels.data(), mode->width, static_cast<int>(mode->width),
                             static_cast<int>(mode->lines))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            failed = true;
        }
    }
    return failed ? 1 : 0;
}

const ModeRow* findMode(const std::vector<ModeRow>& modes, const std::string& key) {
    for (const auto& m : modes)
        if (m.name == key || std::to_string(m.vis) == key)
            return &m;
    return nullptr;
}

int cmdRender(EngineHandle& e, const char* modeKey, const char* in, const char* out) {
    const auto modes = modeList(e);
    const ModeRow* mode = findMode(modes, modeKey);
    if (!mode) {
        std::fprintf(stderr, "unknown mode %s\n", modeKey);
        return 1;
    }
    std::vector<uint32_t> tx;
    int w = 0, h = 0;
    if (!bench::readPng(in, tx, w, h)) {
        std::fprintf(stderr, "cannot read %s\n", in);
        return 1;
    }
    e.fn<void (*)(int64_t)>("ChangeSstvMode")(mode->index);
    e.fn<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(tx.data(), 4096, 4);
    std::vector<int16_t> audio(50000000);
    const int64_t n = e.fn<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit")(
        audio.data(), static_cast<int64_t>(audio.size()), 1.0);
    audio.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
    e.fn<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(nullptr, 0, 0);
    if (!bench::writeWav(out, audio, 44100)) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    std::printf("MODE: %s\nSAMPLES: %lld\n", mode->name.c_str(), static_cast<long long>(n));
    return 0;
}

int cmdSpeed(EngineHandle& e) {
    const auto modes = modeList(e);
    std::vector<uint32_t> chart(1024 * 768);
    for (int y = 0; y < 768; ++y)
        for (int x = 0; x < 1024; ++x)
            chart[static_cast<size_t>(y) * 1024 + x] = 0xFF000000u | (uint32_t((x * 255) / 1023) << 16) |
                                                       (uint32_t((y * 255) / 767) << 8) |
                                                       uint32_t(128 + 100 * std::sin(x * 0.05 + y * 0.03));
    e.fn<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(chart.data(), 4096, 4);
    std::vector<uint32_t> rx(1024 * 768);
    e.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(rx.data(), 4096, 4);
    e.fn<void (*)(int64_t)>("SstvAutoMode")(1);
    e.fn<void (*)(int64_t)>("SstvAutoReceive")(1);
    std::printf("%-16s %12s %12s %10s\n", "mode", "render RTF", "decode RTF", "audio s");
    double worstRender = 0, worstDecode = 0;
    for (const auto& m : modes) {
        e.fn<void (*)(int64_t)>("ChangeSstvMode")(m.index);
        std::vector<int16_t> audio(50000000);
        double t0 = cpuSeconds();
        const int64_t n = e.fn<int64_t (*)(int16_t*, int64_t, double)>("SstvStartTransmit")(
            audio.data(), static_cast<int64_t>(audio.size()), 1.0);
        const double renderCpu = cpuSeconds() - t0;
        audio.resize(static_cast<size_t>(n));
        const double seconds = static_cast<double>(n) / 44100.0;
        t0 = cpuSeconds();
        const bool finished = decodeAll(e, audio.data(), audio.size(), 44100, {}) > 0;
        const double decodeCpu = cpuSeconds() - t0;
        const double rr = renderCpu / seconds, dr = decodeCpu / seconds;
        worstRender = std::max(worstRender, rr), worstDecode = std::max(worstDecode, dr);
        std::printf("%-16s %12.6f %12.6f %10.1f%s\n", m.name.c_str(), rr, dr, seconds,
                    finished ? "" : "  (no picture)");
    }
    std::printf("%-16s %12.6f %12.6f\n", "worst", worstRender, worstDecode);
    e.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
    e.fn<void (*)(const void*, int64_t, int64_t)>("SetSstvTransmitBitmap")(nullptr, 0, 0);
    return 0;
}

// A whole decimal number within [low, high], or -1.
long parseBounded(const char* text, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > high)
        return -1;
    return value;
}

int cmdListen(EngineHandle& e, const char* portText, const char* rateText, const char* out) {
    const long port = parseBounded(portText, 1, 65535);
    const long rate = parseBounded(rateText, 8000, 96000);
    if (port < 0 || rate < 0) {
        std::fprintf(stderr, "PORT is 1 to 65535, RATE 8000 to 96000 Hz\n");
        return 64;
    }
    std::vector<uint32_t> rx(1024 * 768, 0xFF000000u);
    e.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(rx.data(), 4096, 4);
    e.fn<void (*)(int64_t)>("SstvAutoMode")(1);
    e.fn<void (*)(int64_t)>("SstvAutoReceive")(1);
    e.fn<void (*)(int64_t)>("SetSstvAutoSkew")(1);
    e.fn<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    e.fn<void (*)(int64_t, int64_t)>("CreateUdpAudioListener")(port, 1);
    e.fn<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(1, rate);
    std::printf("LISTENING: 127.0.0.1:%ld at %ld Hz\n", port, rate);
    std::fflush(stdout);

    // Polled as the program polls; a picture abandoned for noise is let go
    // and the next one awaited.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    bool finished = false;
    while (!finished && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        const uint32_t state = e.statusU32(SSTV_STATUS_DECODE_STATE);
        if (state == SSTV_DECODE_FINISHED)
            finished = true;
        else if (state == SSTV_DECODE_NOISE_ABORT)
            e.fn<void (*)(int64_t)>("SetSstvDecodeState")(SSTV_DECODE_IDLE);
    }
    e.fn<void (*)(int64_t, int64_t)>("SetAudioStreamingStatus")(0, rate);
    e.fn<void (*)()>("CloseUdpAudioListener")();
    e.fn<void (*)(void*, int64_t, int64_t)>("SetSstvBitmap")(nullptr, 0, 0);
    if (!finished) {
        std::printf("MODE: none\n");
        return 2;
    }
    const uint32_t vis = e.statusU32(SSTV_STATUS_VIS_CODE);
    const auto modes = modeList(e);
    const ModeRow* mode = modeOfVis(modes, vis);
    std::printf("MODE: %s\n", mode ? mode->name.c_str() : "unknown");
    std::printf("NOISE: %.4f\n", e.statusF64(SSTV_STATUS_FIGURE_OF_MERIT));
    std::printf("SKEW: %.6f\n", e.statusF64(SSTV_STATUS_AUTO_SKEW_VALUE));
    if (mode && !bench::writePng(out, rx.data(), 1024, static_cast<int>(mode->width),
                                 static_cast<int>(mode->lines))) {
        std::fprintf(stderr, "cannot write %s\n", out);
        return 1;
    }
    return 0;
}

int usage() {
    std::fprintf(stderr, "usage: sstv-bench decode IN.wav OUT.png\n"
                         "       sstv-bench render MODE IN.png OUT.wav   (IN.png as it is: another size than the\n"
                         "                                                mode's is cropped, not scaled)\n"
                         "       sstv-bench speed\n"
                         "       sstv-bench listen PORT RATE OUT.png\n");
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return usage();
    EngineHandle engine(bench::defaultEnginePath());
    if (!engine.ok()) {
        std::fprintf(stderr, "cannot load the engine: %s\n", engine.error().c_str());
        return 1;
    }
    try {
        engine.fn<void (*)()>("CreateSstvBackgroundThread")();
        int rc;
        const std::string cmd = argv[1];
        if (cmd == "decode" && argc == 4)
            rc = cmdDecode(engine, argv[2], argv[3]);
        else if (cmd == "render" && argc == 5)
            rc = cmdRender(engine, argv[2], argv[3], argv[4]);
        else if (cmd == "speed" && argc == 2)
            rc = cmdSpeed(engine);
        else if (cmd == "listen" && argc == 5)
            rc = cmdListen(engine, argv[2], argv[3], argv[4]);
        else
            rc = usage();
        engine.fn<void (*)()>("QuitSstvStuff")();
        return rc;
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "%s\n", ex.what());
        return 1;
    }
}
