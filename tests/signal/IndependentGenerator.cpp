/*
 * Synthesises SSTV transmissions as 16-bit audio, with optional noise, fading, mistuning, clock
 * error and line jitter. layoutFor turns a VIS code into a picture size, a line time and a
 * function that lists one line's tones; generateIndependently sends the header and then plays
 * those lists through a Writer. The Writer holds the output, the oscillator phase and the random
 * generator, and its clock is the number of samples written so far. Tones are given by their
 * absolute end time, so fractions of a sample do not add up over a picture.
 */
#include "signal/IndependentGenerator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>

namespace sstv::test {
namespace {

// Frequency schedule: (duration in ms, frequency in Hz) pairs; a line is
// built from them and its start is placed by exact line time plus jitter.
struct Piece {
    // How long the tone lasts, not when it ends; the caller adds the durations up to absolute
    // times.
    double ms;
    double hz;
};

// Black 0 gives 1500 Hz, 127.5 gives 1900 and 255 gives 2300; the clamp keeps values outside 0 to
// 255 within the picture's tones.
double hzOf(double v) {
    return 1500.0 + 800.0 * std::clamp(v, 0.0, 255.0) / 255.0;
}

// Fractions are kept so that the mean of two rows is not rounded before it becomes a frequency.
struct Pixel {
    double r, g, b;
};

class Writer {
public:
    // The random generator is seeded from the options, so the same options and calls give the same
    // samples again.
    Writer(const GeneratorOptions& o) : o_(o), rng_(o.seed), noise_(0.0, 1.0) {
        phase_ = o.startPhase;
        // A fast clock takes more samples per second of signal.
        clock_ = o.rate * (1.0 + o.clockPpm * 1e-6);
        // A NaN snrDb means that the noise levels are given directly, one for the silences and one
        // under the signal. Any other value replaces both with the level computed from the ratio.
        quietNoise_ = std::isnan(o.snrDb) ? o.noiseLevel : noiseRmsForSnr(o);
        signalNoise_ = std::isnan(o.snrDb) ? o.signalNoise : quietNoise_;
    }
    void silence(double seconds) {
        const size_t n = static_cast<size_t>(seconds * clock_);
        for (size_t i = 0; i < n; ++i)
            put(0.0, quietNoise_);
    }
    // Tone until the absolute time endMs (from the start of the output),
    // the frequency switching at the first whole sample at or after it.
    void toneUntil(double endMs, double hz) {
        // The mistuning shifts every tone alike, syncs included; callers pass nominal frequencies.
        hz += o_.tuningHz;
        // If endMs has already passed, nothing is written, so a tone shorter than a sample may
        // vanish while the tones after it keep their times.
        while (now() < endMs) {
            // The fade swings between full amplitude and 1 - fadeDepth: at depth 0.6 it falls to
            // 0.4 of the amplitude halfway through each period. It runs on the time since the
            // start of the output, not of the tone.
            double a = o_.amplitude;
            if (o_.fadeDepth > 0.0)
                a *= 1.0 - o_.fadeDepth * 0.5 * (1.0 - std::cos(2.0 * M_PI * o_.fadeHz * now() / 1000.0));
            put(a * 32767.0 * std::cos(phase_), signalNoise_);
            // The phase carries on from tone to tone, so a change of frequency makes no jump in
            // the waveform.
            phase_ += 2.0 * M_PI * hz / clock_;
            if (phase_ > 2.0 * M_PI)
                phase_ -= 2.0 * M_PI;
        }
    }
    // Pure noise (the signal gone) until endMs.
    void noiseUntil(double endMs) {
        // Without signal noise the level is the rms of the lost tone, amplitude / sqrt(2), so the
        // gap is as loud as the signal was.
        while (now() < endMs)
            put(0.0, signalNoise_ > 0.0 ? signalNoise_ : o_.amplitude / std::sqrt(2.0));
    }
    // Milliseconds of signal, derived from the sample count: at a clock of 48000, 48 samples are 1
    // ms.
    double now() const { return out_.size() * 1000.0 / clock_; }
    // Drawn from the same generator as the noise, so an additional call changes the noise that
    // follows.
    double jitter() {
        return std::uniform_real_distribution<double>(-o_.lineJitterMs, o_.lineJitterMs)(rng_);
    }
    // Call this last: the samples are moved out, and now() is measured from them.
    std::vector<int16_t> take() { return std::move(out_); }

private:
    // noiseRms is a fraction of full scale, while v is already in sample units. A random value is
    // drawn even at noise 0, so the noise level does not alter the sequence of draws. The clamp
    // stops loud noise from wrapping round in 16 bits.
    void put(double v, double noiseRms) {
        v += noiseRms * 32767.0 * noise_(rng_);
        out_.push_back(static_cast<int16_t>(std::clamp(std::lround(v), -32768L, 32767L)));
    }
    GeneratorOptions o_;
    std::mt19937 rng_;
    std::normal_distribution<double> noise_;
    std::vector<int16_t> out_;
    double phase_ = 0.0;
    double clock_ = 48000.0;
    double quietNoise_ = 0.0;
    double signalNoise_ = 0.0;
};

// The pieces add up to 910 ms. The caller passes the parity bit, so a wrong one can be sent on
// purpose.
void vis(Writer& w, int code, bool parity, bool leaderBreak) {
    double t = w.now();
    auto step = [&](double ms, double hz) {
        t += ms;
        w.toneUntil(t, hz);
    };
    // Without the leader break the 10 ms stay at 1900 Hz, so the header keeps its length.
    step(300, 1900);
    step(10, leaderBreak ? 1200 : 1900);
    step(300, 1900);
    step(30, 1200);
    // Seven bits, lowest first, 1100 Hz for a one: code 44 is sent as 0, 0, 1, 1, 0, 1, 0.
    for (int i = 0; i < 7; ++i)
        step(30, ((code >> i) & 1) ? 1100 : 1300);
    step(30, parity ? 1100 : 1300);
    step(30, 1200);
}

// Studio-swing BT.601, computed from its definition (Kr = 0.299, Kb = 0.114).
void ycc(const Pixel& p, double& y, double& cr, double& cb) {
    // White gives y 235 with both chroma values at 128; pure red gives cr 240. Note the order of
    // the results: y, cr, cb.
    const double r = p.r / 255.0, g = p.g / 255.0, b = p.b / 255.0;
    const double ey = 0.299 * r + 0.587 * g + 0.114 * b;
    y = 16.0 + 219.0 * ey;
    cr = 128.0 + 224.0 * 0.5 * (r - ey) / (1.0 - 0.299);
    cb = 128.0 + 224.0 * 0.5 * (b - ey) / (1.0 - 0.114);
}

// lines counts transmitted lines, which may carry two picture rows each. A line's pieces may add
// up to slightly less than lineMs; the generator fills the rest.
struct Layout {
    int width = 320, lines = 256;
    double lineMs = 0;
    std::function<std::vector<Piece>(int line, const std::function<Pixel(int, int)>& px)> line;
    double preambleSyncMs = 0;
};

// A pixel need not be a whole number of samples: 146.432 ms over 320 pixels is 0.4576 ms each.
std::vector<Piece> scanOf(double ms, int width, const std::function<double(int)>& value) {
    std::vector<Piece> p;
    for (int x = 0; x < width; ++x)
        p.push_back({ms / width, hzOf(value(x))});
    return p;
}

void append(std::vector<Piece>& a, const std::vector<Piece>& b) {
    a.insert(a.end(), b.begin(), b.end());
}

Layout layoutFor(int visCode, const GeneratorOptions& o) {
    Layout L;
    // Builds lines of colour scans in the given order, with gapAfter behind each scan. The
    // returned function outlives this call, so it holds copies of the arguments.
    auto rgbLine = [](std::vector<Piece> head, std::vector<std::pair<char, double>> scans,
                      std::vector<Piece> gapAfter, int width, bool halfRes) {
        return [=](int line, const std::function<Pixel(int, int)>& px) {
            std::vector<Piece> out = head;
            for (auto [c, ms] : scans) {
                append(out, scanOf(ms, width, [&](int x) {
                           Pixel a = px(x, halfRes ? 2 * line : line);
                           if (halfRes) {
                               Pixel b = px(x, 2 * line + 1);
                               a = {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
                           }
                           return c == 'r' ? a.r : c == 'g' ? a.g : a.b;
                       }));
                append(out, gapAfter);
            }
            return out;
        };
    };
    auto martin = [&](double scan, bool half) {
        L.lines = half ? 128 : 256;
        // One gap after the sync and one after each scan make four: 4.862 + 2.288 + 3 * 146.432 =
        // 446.446 ms.
        L.lineMs = 4.862 + 4 * 0.572 + 3 * scan;
        L.line = rgbLine({{4.862, 1200}, {0.572, 1500}}, {{'g', scan}, {'b', scan}, {'r', scan}},
                         {{0.572, 1500}}, 320, half);
    };
    auto scottie = [&](double scan, bool half) {
        L.lines = half ? 128 : 256;
        L.lineMs = 1.5 * 3 + 9 + 3 * scan;
        // The sync sits in the middle of the line, between blue and red, so an extra one is sent
        // before the first line.
        L.preambleSyncMs = 9;
        L.line = [=](int line, const std::function<Pixel(int, int)>& px) {
            auto v = [&](int x, char c) {
                Pixel a = px(x, half ? 2 * line : line);
                if (half) {
                    Pixel b = px(x, 2 * line + 1);
                    a = {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2};
                }
                return c == 'r' ? a.r : c == 'g' ? a.g : a.b;
            };
            std::vector<Piece> out{{1.5, 1500}};
            append(out, scanOf(scan, 320, [&](int x) { return v(x, 'g'); }));
            out.push_back({1.5, 1500});
            append(out, scanOf(scan, 320, [&](int x) { return v(x, 'b'); }));
            out.push_back({9.0, 1200});
            out.push_back({1.5, 1500});
            append(out, scanOf(scan, 320, [&](int x) { return v(x, 'r'); }));
            return out;
        };
    };
    auto wraase = [&](double sync, double porch, double scan, double lineMs) {
        // The line time is passed in because it can exceed the pieces: 5.5225 + 0.5 + 3 * 235 is
        // 711.0225 ms, against 711.0437.
        L.lineMs = lineMs;
        L.line =
            rgbLine({{sync, 1200}, {porch, 1500}}, {{'r', scan}, {'g', scan}, {'b', scan}}, {}, 320, false);
    };
    auto pasokon = [&](double u) {
        L.width = 640, L.lines = 496;
        // All times are multiples of u: 25 + 5 + 3 * (640 + 5) = 1965, which is 409.375 ms at u =
        // 1 / 4.8.
        L.lineMs = 1965 * u;
        L.line = rgbLine({{25 * u, 1200}, {5 * u, 1500}}, {{'r', 640 * u}, {'g', 640 * u}, {'b', 640 * u}},
                         {{5 * u, 1500}}, 640, false);
    };
    auto pd = [&](double scan, int width, int lines) {
        // Two rows share one transmitted line: luma of the first, the mean cr and cb of both, luma
        // of the second. So 256 rows become 128 lines, each of 388.16 ms at scan 91.52.
        L.width = width, L.lines = lines / 2;
        L.lineMs = 20 + 2.08 + 4 * scan;
        L.line = [=](int pair, const std::function<Pixel(int, int)>& px) {
            std::vector<double> y0(width), y1(width), cr(width), cb(width);
            for (int x = 0; x < width; ++x) {
                double a, b, c, d, e, f;
                ycc(px(x, 2 * pair), a, b, c);
                ycc(px(x, 2 * pair + 1), d, e, f);
                y0[x] = a, y1[x] = d, cr[x] = (b + e) / 2, cb[x] = (c + f) / 2;
            }
            std::vector<Piece> out{{20, 1200}, {2.08, 1500}};
            append(out, scanOf(scan, width, [&](int x) { return y0[x]; }));
            append(out, scanOf(scan, width, [&](int x) { return cr[x]; }));
            append(out, scanOf(scan, width, [&](int x) { return cb[x]; }));
            append(out, scanOf(scan, width, [&](int x) { return y1[x]; }));
            return out;
        };
    };
    // A local copy, so that the line functions capture the value and not the options object.
    const bool longSync = o.bwSyncWithoutPorch;
    switch (visCode) {
    case 44:
        martin(146.432, false);
        break;
    case 40:
        martin(73.216, false);
        break;
    case 36:
        martin(146.432, true);
        break;
    case 32:
        martin(73.216, true);
        break;
    case 60:
        scottie(138.24, false);
        break;
    case 56:
        scottie(88.064, false);
        break;
    case 52:
        scottie(138.24, true);
        break;
    case 48:
        scottie(88.064, true);
        break;
    case 76:
        scottie(345.6, false);
        break;
    case 55:
        wraase(5.5225, 0.5, 235.0, 711.0437);
        break;
    case 63:
        wraase(5.5225, 0.5, 156.5, 475.5225);
        break;
    case 59:
        wraase(5.5006, 0.5, 78.128, 240.3846);
        break;
    case 93:
        pd(91.52, 320, 256);
        break;
    case 99:
        pd(170.24, 320, 256);
        break;
    case 95:
        pd(121.6, 640, 496);
        break;
    case 98:
        pd(195.584, 512, 400);
        break;
    case 96:
        pd(183.04, 640, 496);
        break;
    case 97:
        pd(244.48, 640, 496);
        break;
    case 94:
        pd(228.8, 800, 616);
        break;
    case 113:
        pasokon(1.0 / 4.8);
        break;
    case 114:
        pasokon(1.0 / 3.2);
        break;
    case 115:
        pasokon(1.0 / 2.4);
        break;
    case 8: // Robot 36: one line at a time, chroma alternating.
        L.lines = 240, L.lineMs = 150;
        L.line = [](int line, const std::function<Pixel(int, int)>& px) {
            std::vector<double> y(320), c(320);
            // Flipping the lowest bit finds the other row of the pair: 4 gives 5 and 5 gives 4.
            const int other = line ^ 1;
            for (int x = 0; x < 320; ++x) {
                double a, b, cc, d, e, f;
                ycc(px(x, line), a, b, cc);
                ycc(px(x, other), d, e, f);
                y[x] = a;
                // Both chroma values are averaged over the pair; the even line sends cr, the odd
                // one cb.
                c[x] = (line % 2 == 0) ? (b + e) / 2 : (cc + f) / 2;
            }
            std::vector<Piece> out{{9, 1200}, {3, 1500}};
            append(out, scanOf(88, 320, [&](int x) { return y[x]; }));
            // The separator's tone tells which chroma follows: 1500 Hz for cr, 2300 Hz for cb.
            out.push_back({4.5, line % 2 == 0 ? 1500.0 : 2300.0});
            out.push_back({1.5, 1900});
            append(out, scanOf(44, 320, [&](int x) { return c[x]; }));
            return out;
        };
        break;
    case 12:
    case 4: {
        const bool r72 = visCode == 12;
        // These times equal the sum of the pieces below: 12 + 138 + 2 * (6 + 69) = 300, and 8 + 92
        // + 2 * (4 + 46) = 200.
        L.width = r72 ? 320 : 160, L.lines = r72 ? 240 : 120, L.lineMs = r72 ? 300 : 200;
        const int w = L.width;
        L.line = [=](int line, const std::function<Pixel(int, int)>& px) {
            std::vector<double> y(w), cr(w), cb(w);
            for (int x = 0; x < w; ++x)
                ycc(px(x, line), y[x], cr[x], cb[x]);
            std::vector<Piece> out;
            if (r72) {
                out = {{9, 1200}, {3, 1500}};
                append(out, scanOf(138, w, [&](int x) { return y[x]; }));
                out.push_back({4.5, 1500}), out.push_back({1.5, 1900});
                append(out, scanOf(69, w, [&](int x) { return cr[x]; }));
                out.push_back({4.5, 2300}), out.push_back({1.5, 1900});
                append(out, scanOf(69, w, [&](int x) { return cb[x]; }));
            } else {
                // The long sync takes over the porch's 2 ms, so the scan starts 8 ms into the line
                // either way.
                if (longSync)
                    out = {{8, 1200}};
                else
                    out = {{6, 1200}, {2, 1500}};
                append(out, scanOf(92, w, [&](int x) { return y[x]; }));
                out.push_back({4, 1500});
                append(out, scanOf(46, w, [&](int x) { return cr[x]; }));
                out.push_back({4, 2300});
                append(out, scanOf(46, w, [&](int x) { return cb[x]; }));
            }
            return out;
        };
        break;
    }
    case 2:
    case 6: {
        const double yMs = visCode == 2 ? 58.897 : 92.0;
        L.width = 160, L.lines = 120, L.lineMs = 8 + yMs;
        L.line = [=](int line, const std::function<Pixel(int, int)>& px) {
            std::vector<Piece> out =
                longSync ? std::vector<Piece>{{8, 1200}} : std::vector<Piece>{{6, 1200}, {2, 1500}};
            // Luma here spans the full 0 to 255, not the 16 to 235 that ycc gives.
            append(out, scanOf(yMs, 160, [&](int x) {
                       const Pixel p = px(x, line);
                       return 0.299 * p.r + 0.587 * p.g + 0.114 * p.b;
                   }));
            return out;
        };
        break;
    }
    default:
        // An unknown code has no lines, so the empty line function is not called and only the
        // header is sent.
        L.lines = 0;
    }
    return L;
}

} // namespace

std::vector<int16_t> generateIndependently(int visCode, const std::vector<uint32_t>& argb,
                                           const GeneratorOptions& o, bool visParityFlip) {
    Writer w(o);
    w.silence(o.silenceBefore);
    const int ones = __builtin_popcount(static_cast<unsigned>(visCode & 0x7F));
    // Even parity: code 44 has three ones, so its parity bit is 1. Code 6 is sent with the
    // opposite bit.
    bool parity = ones % 2 == 1;
    if (visCode == 6)
        parity = !parity;
    // The comparison acts as an exclusive or: visParityFlip inverts whatever bit was computed.
    vis(w, visCode, parity != visParityFlip, o.leaderBreak);
    const Layout L = layoutFor(visCode, o);
    auto px = [&](int x, int y) {
        // Rows are 1024 pixels apart whatever the mode's width, so argb must hold 1024 entries for
        // each row the mode reads.
        const uint32_t p = argb[static_cast<size_t>(y) * 1024 + x];
        return Pixel{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
    };
    // Every line's time is computed from this point, so jitter in one line does not move the
    // schedule of the next.
    double t0 = w.now();
    if (L.preambleSyncMs > 0) {
        t0 += L.preambleSyncMs;
        w.toneUntil(t0, 1200);
    }
    // Rounded up, so a partly covered line is still sent whole: 0.501 of 256 lines gives 129. The
    // lines after it are noise of the same duration.
    const int signalLines = static_cast<int>(std::ceil(o.signalUntil * L.lines));
    for (int line = 0; line < L.lines; ++line) {
        if (line >= signalLines) {
            w.noiseUntil(t0 + (line + 1) * L.lineMs);
            continue;
        }
        // The first line has no jitter. In later ones it shifts the ends of the tones; the first
        // tone becomes shorter or longer, as it begins where the output stands.
        double t = t0 + line * L.lineMs + (line > 0 ? w.jitter() : 0.0);
        const bool mute =
            std::find(o.linesWithoutSync.begin(), o.linesWithoutSync.end(), line) != o.linesWithoutSync.end();
        for (const Piece& p : L.line(line, px)) {
            t += p.ms;
            // The sync is recognised by its exact nominal 1200 Hz, which works because the
            // mistuning is added later, in toneUntil. A muted sync keeps its duration at 1500 Hz.
            w.toneUntil(t, mute && p.hz == 1200.0 ? 1500.0 : p.hz);
        }
        // A line that ends early, through jitter or a longer line time, is filled up to its
        // nominal end.
        const double lineEnd = t0 + (line + 1) * L.lineMs;
        if (t < lineEnd)
            w.toneUntil(lineEnd, 1500);
    }
    w.silence(o.noiseAfter);
    return w.take();
}

double noiseRmsForSnr(const GeneratorOptions& o) {
    // White noise of rms s spreads s^2 evenly over 0 .. rate / 2.
    const double signalPower = o.amplitude * o.amplitude / 2.0;
    // The ratio refers to a 3000 Hz band. With amplitude 0.1, 0 dB and a rate of 48000 the band
    // holds 0.005, the whole spectrum eight times that, and the result is 0.2 of full scale.
    const double inBand = signalPower / std::pow(10.0, o.snrDb / 10.0);
    return std::sqrt(inBand * (o.rate / 2.0) / 3000.0);
}

// The parity bit goes out as given, without being computed from visCode, and no picture follows
// the header.
std::vector<int16_t> generateVisOnly(int visCode, bool parityBit, const GeneratorOptions& o, double) {
    Writer w(o);
    w.silence(o.silenceBefore);
    vis(w, visCode, parityBit, o.leaderBreak);
    w.silence(o.noiseAfter);
    return w.take();
}

} // namespace sstv::test
