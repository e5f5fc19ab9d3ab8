// Cost of rendering and decoding one picture per mode, one thread, through
// the modem's own classes.
#include "modem/DecoderStateMachine.h"
#include "modem/ModeTable.h"
#include "modem/Modulator.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// The test picture shared by both benchmarks, built once on the first call: red rises from left to
// right, green from top to bottom, and blue ripples between 28 and 228, so it never leaves its
// byte.
std::vector<uint32_t>& chart() {
    static std::vector<uint32_t> c = [] {
        std::vector<uint32_t> v(1024 * 768);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                v[static_cast<size_t>(y) * 1024 + x] = 0xFF000000u | (uint32_t((x * 255) / 1023) << 16) |
                                                       (uint32_t((y * 255) / 767) << 8) |
                                                       uint32_t(128 + 100 * std::sin(x * 0.05 + y * 0.03));
        return v;
    }();
    return c;
}

// One row is 1024 pixels of 4 bytes, hence 4096. The vector must hold 1024 x 768 pixels and
// outlive the view, which only points into it.
sstv::BitmapView view(std::vector<uint32_t>& v) {
    return {reinterpret_cast<uint8_t*>(v.data()), 4096, 4, 768};
}

void BM_Render(benchmark::State& state) {
    const sstv::ModeSpec& mode = sstv::modeTable()[static_cast<size_t>(state.range(0))];
    std::vector<int16_t> out(static_cast<size_t>(sstv::Modulator::totalSamples(mode, 0.0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            sstv::Modulator::render(mode, view(chart()), 0.0, out.data(), static_cast<int64_t>(out.size())));
    }
    state.SetLabel(std::string(mode.name));
    // Inverted rate: time spent per second of sound at 44100 Hz, so below 1 is faster than real
    // time. 100 s of sound handled in 0.05 s gives 0.0005.
    state.counters["RTF"] =
        benchmark::Counter(static_cast<double>(out.size()) / 44100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Decode(benchmark::State& state) {
    const sstv::ModeSpec& mode = sstv::modeTable()[static_cast<size_t>(state.range(0))];
    // Sized with the same 0.5 that render gets below, so the buffer fits. Rendering stays outside
    // the timed loop.
    std::vector<int16_t> audio(static_cast<size_t>(sstv::Modulator::totalSamples(mode, 0.5)));
    sstv::Modulator::render(mode, view(chart()), 0.5, audio.data(), static_cast<int64_t>(audio.size()));
    std::vector<uint32_t> rx(1024 * 768);
    for (auto _ : state) {
        // A fresh decoder each round keeps state from carrying over; its construction is therefore
        // timed too.
        sstv::DecoderStateMachine dec;
        dec.newStream(44100, view(rx));
        // Feeds blocks of 4096 samples, the last one shorter: 10000 samples go in as 4096, 4096
        // and 1808.
        for (size_t i = 0; i < audio.size(); i += 4096)
            dec.process(audio.data() + i, std::min<size_t>(4096, audio.size() - i), view(rx));
        dec.endOfInput(view(rx));
        benchmark::DoNotOptimize(dec.status().state);
    }
    state.SetLabel(std::string(mode.name));
    state.counters["RTF"] =
        benchmark::Counter(static_cast<double>(audio.size()) / 44100.0,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Registers one run per index into modeTable(), which the benchmarks read back through
// state.range(0). Apply calls this during static initialisation, so modeTable() has to work before
// main.
void everyMode(benchmark::internal::Benchmark* b) {
    for (size_t i = 0; i < sstv::modeTable().size(); ++i)
        b->Arg(static_cast<int64_t>(i));
    b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_Render)->Apply(everyMode);
BENCHMARK(BM_Decode)->Apply(everyMode);

} // namespace

BENCHMARK_MAIN();
