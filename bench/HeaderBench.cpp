// header-bench: how deep in noise the header search finds VIS headers, how
// rarely noise alone starts a picture, and what the search costs.
//
//   header-bench [--seeds N] [--minutes M] [--threshold Q] [--part headers|noise|cost]
//
// Headers: the header and the first moments of the picture of Martin M1,
// Scottie S1, Robot 36 and PD120, at -6, -8 and -10 dB SNR in a 3 kHz band
// (the receiver's noise, band-limited to 300-2700 Hz), N noise seeds each
// (10 by default), decoded as a station decodes: how many start their own
// mode, how many another, and their mean quality.
// Noise alone: M minutes (60 by default) shared evenly by the kinds of
// noise a receiver gives with nothing sent (white, band-limited, tilted
// +/-24 dB, with a carrier steady or drifting), each kind one stream
// decoded at the threshold; every picture it starts is a false start (there
// must be none), and the best quality a header-shaped stretch of it reached
// is printed beside the threshold.
// Cost: the header search alone (the detector fed the band signal, made
// beforehand) in CPU seconds per second of audio, on silence and on
// band-limited noise at 44.1 kHz.
// Q is the engine's threshold (1500, the default, unless given); --part
// runs one part alone.
#include "modem/DecoderStateMachine.h"
#include "modem/FmDemodulator.h"
#include "modem/ModeTable.h"
#include "modem/VisDetector.h"
#include "modem_test_support.h"
#include "signal/HeaderTrials.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

using sstv::test::ChannelOptions;

constexpr int kModes[] = {44, 60, 8, 95}; // Martin M1, Scottie S1, Robot 36, PD120
constexpr double kSnrs3k[] = {-6.0, -8.0, -10.0};

struct Options {
    int seeds = 10;
    double minutes = 60.0;
    int threshold = -1; // the decoder's default
    std::string part;   // empty: all
};

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--seeds")
            o.seeds = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--minutes")
            o.minutes = std::max(0.0, std::atof(argv[i + 1]));
        else if (arg == "--threshold")
            o.threshold = std::clamp(std::atoi(argv[i + 1]), 0, sstv::VisDetector::kScaleTop);
        else if (arg == "--part")
            o.part = argv[i + 1];
        else
            return false;
    }
    return argc % 2 == 1 && (o.part.empty() || o.part == "headers" || o.part == "noise" || o.part == "cost");
}

double threadCpuSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs f(0 .. count - 1) on a few threads (the machine is shared).
template <typename F>
void inParallel(size_t count, F&& f) {
    std::atomic<size_t> next{0};
    const unsigned workers = std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            for (size_t i; (i = next++) < count;)
                f(i);
        });
    for (std::thread& t : pool)
        t.join();
}

// Decodes a stream block by block as a station decodes a live input.
class Listener {
public:
    explicit Listener(int rate, int threshold) {
        dec_.newStream(rate, picture_.view());
        if (threshold >= 0)
            dec_.setThreshold(threshold);
    }
    void feed(const std::vector<int16_t>& audio) {
        for (size_t i = 0; i < audio.size(); i += 4096) {
            dec_.process(audio.data() + i, std::min<size_t>(4096, audio.size() - i), picture_.view());
            const uint32_t q = dec_.status().minDisplayStd;
            if (q != static_cast<uint32_t>(sstv::VisDetector::kNoFigure))
                bestQuality_ = std::max(bestQuality_, static_cast<int>(q));
        }
    }
    const sstv::DecodeStatus& status() const { return dec_.status(); }
    int bestQuality() const { return bestQuality_; }
    int threshold() const { return static_cast<int>(dec_.status().requiredThreshold); }

private:
    sstv::test::Picture picture_;
    sstv::DecoderStateMachine dec_;
    int bestQuality_ = -1;
};

void headers(const Options& o) {
    std::printf("Headers found at threshold %d, of %d seeds (own mode / another mode; mean quality)\n",
                Listener(44100, o.threshold).threshold(), o.seeds);
    std::printf("%-12s", "mode");
    for (const double snr : kSnrs3k)
        std::printf("  %8.0f dB          ", snr);
    std::printf("\n");
    for (const int vis : kModes) {
        const sstv::ModeSpec& mode = sstv::modeTable()[static_cast<size_t>(sstv::modeIndexForVis(vis))];
        const sstv::test::Picture chart = sstv::test::makeTestChart(mode.width, mode.height);
        const std::vector<int16_t> sent = sstv::test::headerTransmission(vis, chart.pixels, 44100);
        struct Trial {
            bool own = false, other = false;
            int quality = 0;
        };
        std::vector<Trial> trials(std::size(kSnrs3k) * static_cast<size_t>(o.seeds));
        inParallel(trials.size(), [&](size_t i) {
            ChannelOptions c;
            c.snrDb = sstv::test::channelSnrFor3kHz(kSnrs3k[i / static_cast<size_t>(o.seeds)]);
            c.seed = static_cast<uint32_t>(1 + i % static_cast<size_t>(o.seeds));
            Listener l(c.rate, o.threshold);
            l.feed(sstv::test::receive(sent, 44100, c));
            const sstv::DecodeStatus& s = l.status();
            trials[i].own = s.startNewImage > 0 && s.visCode == static_cast<uint32_t>(vis);
            trials[i].other = s.startNewImage > 0 && !trials[i].own;
            trials[i].quality = static_cast<int>(s.minDetectedStdDev);
        });
        std::printf("%-12.*s", static_cast<int>(mode.name.size()), mode.name.data());
        for (size_t k = 0; k < std::size(kSnrs3k); ++k) {
            int own = 0, other = 0, quality = 0;
            for (int s = 0; s < o.seeds; ++s) {
                const Trial& t = trials[k * static_cast<size_t>(o.seeds) + static_cast<size_t>(s)];
                own += t.own, other += t.other;
                quality += t.own ? t.quality : 0;
            }
            std::printf("  %3d / %d; %6.0f     ", own, other, own > 0 ? double(quality) / own : 0.0);
        }
        std::printf("\n");
    }
    std::printf("\n");
}

void noiseAlone(const Options& o) {
    const auto& kinds = sstv::test::receiverNoiseKinds();
    const double seconds = o.minutes * 60.0 / static_cast<double>(kinds.size());
    struct Result {
        uint32_t starts = 0;
        int best = -1;
    };
    std::vector<Result> results(kinds.size());
    inParallel(kinds.size(), [&](size_t k) {
        Listener l(kinds[k].channel.rate, o.threshold);
        // A minute at a time, each from its own seed, one stream.
        for (int chunk = 0; chunk * 60.0 < seconds; ++chunk) {
            const double length = std::min(60.0, seconds - chunk * 60.0);
            l.feed(sstv::test::noiseOfKind(kinds[k], length, static_cast<uint32_t>(1000 * (k + 1) + chunk)));
        }
        results[k] = {l.status().startNewImage, l.bestQuality()};
    });
    std::printf("Noise alone at threshold %d: %.1f minutes of each kind\n", Listener(44100, o.threshold).threshold(),
                seconds / 60.0);
    uint32_t total = 0;
    for (size_t k = 0; k < kinds.size(); ++k) {
        std::printf("  %-18s false starts %u, best header-shaped quality %d\n", kinds[k].name.c_str(),
                    results[k].starts, results[k].best);
        total += results[k].starts;
    }
    std::printf("  in all %.0f minutes: %u false starts\n\n", o.minutes, total);
}

// CPU seconds of the header search per second of `audio` at `rate`.
double searchCost(const std::vector<int16_t>& audio, int rate, int threshold) {
    sstv::FmDemodulator demod;
    demod.configure(rate);
    std::vector<sstv::DemodSample> z;
    demod.process(audio.data(), audio.size(), z);
    sstv::VisDetector vis;
    vis.configure(demod.outputRate(), demod);
    vis.setRequiredQuality(threshold >= 0 ? threshold : static_cast<int>(sstv::DecodeStatus{}.requiredThreshold));
    const double t0 = threadCpuSeconds();
    size_t taken = 0;
    for (size_t j = 0; j < z.size(); ++j)
        taken += vis.push(static_cast<int64_t>(j), z[j]) ? 1 : 0;
    const double cpu = threadCpuSeconds() - t0;
    if (taken > 0)
        std::printf("  (%zu headers taken)\n", taken);
    return cpu / (static_cast<double>(audio.size()) / rate);
}

void cost(const Options& o) {
    constexpr double kSeconds = 120.0;
    const sstv::test::NoiseKind& band = sstv::test::receiverNoiseKinds()[1];
    const std::vector<int16_t> noise = sstv::test::noiseOfKind(band, kSeconds, 77);
    const std::vector<int16_t> silence(noise.size(), 0);
    std::printf("Header search alone, CPU seconds per second of audio at %d Hz:\n", band.channel.rate);
    std::printf("  silence     %.5f\n", searchCost(silence, band.channel.rate, o.threshold));
    std::printf("  noise       %.5f\n", searchCost(noise, band.channel.rate, o.threshold));
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: header-bench [--seeds N] [--minutes M] [--threshold Q] [--part headers|noise|cost]\n");
        return 64;
    }
    if (o.part.empty() || o.part == "headers")
        headers(o);
    if (o.part.empty() || o.part == "noise")
        noiseAlone(o);
    if (o.part.empty() || o.part == "cost")
        cost(o);
    return 0;
}
