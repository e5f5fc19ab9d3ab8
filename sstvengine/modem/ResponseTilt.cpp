#include "modem/ResponseTilt.h"

#include "modem/ModeTable.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace sstv {
namespace {

constexpr double kWindowMs = 22.0;
// A level that moves by more than this over the header's 300 ms (a fade, a
// receiver's AGC) could pass for a tilt, since the leader comes before the
// bits: such a header measures nothing.
constexpr double kUnsteadyDb = 2.0;

// The energy of samples (a, a + n] of `track` at `hz`.
double toneEnergy(const FrequencyTrack& track, int64_t a, int64_t n, double hz) {
    const std::complex<double> step =
        std::polar(1.0, -2.0 * M_PI * (hz - FmDemodulator::kCentreHz) / track.rate());
    std::complex<double> turn = 1.0, sum = 0.0;
    for (int64_t j = a + 1; j <= a + n; ++j) {
        sum += std::complex<double>(track.z(j)) * turn;
        turn *= step;
    }
    return std::norm(sum);
}

// One window of one tone.
struct Window {
    double ms; // its middle, from the start bit's leading edge
    double hz; // its tone, the tuning offset included
    int tone;  // 0 leader, 1 start and stop bits, 2 data bit 1, 3 data bit 0
    double energy = 0.0, noiseBelow = 0.0, noiseAbove = 0.0;
};

// A line through (x, y) weighted by w: its slope, or NaN when x does not
// spread.
double slopeOf(const std::vector<double>& x, const std::vector<double>& y, const std::vector<double>& w) {
    double sw = 0.0, sx = 0.0, sy = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        sw += w[i], sx += w[i] * x[i], sy += w[i] * y[i];
    if (!(sw > 0.0))
        return std::nan("");
    const double mx = sx / sw, my = sy / sw;
    double sxx = 0.0, sxy = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
        sxx += w[i] * (x[i] - mx) * (x[i] - mx), sxy += w[i] * (x[i] - mx) * (y[i] - my);
    return sxx > 0.0 ? sxy / sxx : std::nan("");
}

} // namespace

double measureResponseTilt(const FrequencyTrack& track, const VisHeader& header, const FmDemodulator& demod) {
    const double perMs = track.rate() / 1000.0;
    const double edge = header.imageStart - 300.0 * perMs;
    const auto n = static_cast<int64_t>(std::llround(kWindowMs * perMs));
    const double off = header.freqOffsetHz;
    std::vector<Window> windows;
    for (int k = 0; k < 12; ++k)
        windows.push_back({-21.0 - kWindowMs * k, kLeaderHz + off, 0});
    windows.push_back({15.0, kSyncHz + off, 1});
    const int bits = header.code | (header.parityBit ? 0x80 : 0);
    for (int i = 0; i < 8; ++i) {
        const bool one = (bits >> i) & 1;
        windows.push_back({45.0 + 30.0 * i, (one ? kVisOneHz : kVisZeroHz) + off, one ? 2 : 3});
    }
    windows.push_back({285.0, kSyncHz + off, 1});
    auto start = [&](const Window& w) {
        return static_cast<int64_t>(std::llround(edge + w.ms * perMs)) - n / 2;
    };
    // The leader's first window and the stop bit's.
    if (start(windows[11]) <= track.begin() || start(windows.back()) + n >= track.end())
        return 0.0;

    // The noise's energy at each tone, from three bins (of the window's
    // length) either side, where a steady tone in the window leaves nothing.
    const double bins = 3.0 * track.rate() / static_cast<double>(n);
    auto energy = [&](int64_t a, double hz) {
        // Where the band filter stops (a narrow picture band) nothing is
        // heard to measure.
        const double g = demod.gainAt(hz);
        return g > 0.1 ? toneEnergy(track, a, n, hz) / (g * g) : 0.0;
    };
    double below[4] = {}, above[4] = {}, count[4] = {};
    for (Window& w : windows) {
        const int64_t a = start(w);
        w.energy = energy(a, w.hz);
        below[w.tone] += energy(a, w.hz - bins);
        above[w.tone] += energy(a, w.hz + bins);
        count[w.tone] += 1.0;
    }
    // The noise's density changes with frequency as the tilt does: its
    // level at the tone lies between those either side, in dB.
    double noise[4] = {};
    for (int t = 0; t < 4; ++t)
        if (count[t] > 0.0)
            noise[t] = std::sqrt(below[t] * above[t]) / count[t];

    // Each window's tone level in dB, weighted by how sure it is (an energy
    // against its noise's, r = S / N, measures S to about sqrt(2r + 1) / r).
    std::vector<double> hz, ms, db, weight;
    double lowWeight = 0.0;
    for (const Window& w : windows) {
        const double nz = noise[w.tone];
        const double s = w.energy - nz;
        const double r = nz > 0.0 ? s / nz : 1e4;
        if (!(r > 0.5))
            continue;
        hz.push_back(w.hz);
        ms.push_back(w.ms);
        db.push_back(10.0 * std::log10(s));
        weight.push_back(std::min(100.0, r * r / (2.0 * r + 1.0)));
        if (w.tone != 0)
            lowWeight += weight.back();
    }
    // Too few low tones above their noise to tell.
    if (lowWeight < 2.0)
        return 0.0;

    // A steady level: the leader's own trend and the start bit's against the
    // stop bit's, both at one frequency, over the header's 300 ms.
    std::vector<double> lx, ly, lw;
    double syncDb[2] = {std::nan(""), std::nan("")};
    for (size_t i = 0; i < db.size(); ++i) {
        if (hz[i] == kLeaderHz + off)
            lx.push_back(ms[i]), ly.push_back(db[i]), lw.push_back(weight[i]);
        else if (hz[i] == kSyncHz + off)
            syncDb[ms[i] < 150.0 ? 0 : 1] = db[i];
    }
    const double leaderTrend = slopeOf(lx, ly, lw) * 300.0;
    if (!(std::fabs(leaderTrend) <= kUnsteadyDb))
        return 0.0;
    if (std::fabs(syncDb[1] - syncDb[0]) > kUnsteadyDb)
        return 0.0;
    const double perHz = slopeOf(hz, db, weight);
    return std::isfinite(perHz) ? perHz * (kWhiteHz - kVisOneHz) : 0.0;
}

double untiltedSnr(double snr, double tiltDb, const FmDemodulator& demod, double pivotHz) {
    if (tiltDb == 0.0)
        return snr;
    // The noise's density over its density at the pivot, 10^(c (f - pivot)),
    // averaged over the band filter's power response within the span the
    // equaliser follows (about a receiver's passband: little noise comes
    // from beyond it).
    const double c = tiltDb / (kWhiteHz - kVisOneHz) / 10.0;
    constexpr double kStepHz = 10.0;
    double tilted = 0.0, flat = 0.0;
    for (double hz = FmDemodulator::kEqualiseLowHz; hz <= FmDemodulator::kEqualiseHighHz; hz += kStepHz) {
        const double g = demod.gainAt(hz);
        tilted += g * g * std::pow(10.0, c * (hz - pivotHz));
        flat += g * g;
    }
    return flat > 0.0 ? snr * tilted / flat : snr;
}

} // namespace sstv
