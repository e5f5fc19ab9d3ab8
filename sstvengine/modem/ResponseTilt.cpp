#include "modem/ResponseTilt.h"

#include "modem/ModeTable.h"

#include <algorithm>
#include <array>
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
// The break between the two leaders: 1,200 Hz for 10 ms, ending 300 ms
// before the start bit. Measured in a window a little shorter than itself,
// so the leaders either side stay out of it.
constexpr double kBreakMs = -305.0; // its middle, from the start bit's leading edge
constexpr double kBreakWindowMs = 8.0;
// A break whose level lies further than this from what the tilt gives it
// (and further than its noise explains) tells of a level that stepped
// between the leader and the bits.
constexpr double kBreakDisagreesDb = 6.0;
// A slope across the low tones further than this from the line's through
// them and the leader (dB per Hz: 18 dB over the 1,200 Hz of the picture
// tones) tells of a response that is no tilt.
constexpr double kCurvedDbPerHz = 0.015;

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

// Weighted least squares: the coefficients of the columns of x that best
// give y, each row weighted by w, and each coefficient's variance for rows
// whose variance is 1 / w. Not `ok` when the columns do not spread.
template <size_t K> struct Fit {
    std::array<double, K> coef{}, var{};
    bool ok = false;
};

template <size_t K>
Fit<K> leastSquares(const std::vector<std::array<double, K>>& x, const std::vector<double>& y,
                    const std::vector<double>& w) {
    // The normal equations, [A | b | I] reduced to [I | coef | A^-1].
    std::array<std::array<double, 2 * K + 1>, K> m{};
    for (size_t r = 0; r < x.size(); ++r)
        for (size_t i = 0; i < K; ++i) {
            for (size_t j = 0; j < K; ++j)
                m[i][j] += w[r] * x[r][i] * x[r][j];
            m[i][K] += w[r] * x[r][i] * y[r];
        }
    for (size_t i = 0; i < K; ++i)
        m[i][K + 1 + i] = 1.0;
    Fit<K> fit;
    for (size_t c = 0; c < K; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < K; ++r)
            if (std::fabs(m[r][c]) > std::fabs(m[pivot][c]))
                pivot = r;
        if (!(std::fabs(m[pivot][c]) > 1e-12))
            return fit;
        std::swap(m[c], m[pivot]);
        const double d = m[c][c];
        for (double& v : m[c])
            v /= d;
        for (size_t r = 0; r < K; ++r)
            if (r != c) {
                const double f = m[r][c];
                for (size_t k = 0; k < 2 * K + 1; ++k)
                    m[r][k] -= f * m[c][k];
            }
    }
    for (size_t i = 0; i < K; ++i)
        fit.coef[i] = m[i][K], fit.var[i] = m[i][K + 1 + i];
    fit.ok = true;
    return fit;
}

// The noise's energy beside a tone, from the bins `from` to `to` (of width
// `bin`) away on either side that the band filter passes (`energy` gives
// NaN where it stops); several windows may add up theirs.
struct NoiseBeside {
    double below = 0.0, above = 0.0, belowCount = 0.0, aboveCount = 0.0;

    template <class Energy> void add(const Energy& energy, double hz, double bin, int from, int to) {
        for (int k = from; k <= to; ++k) {
            if (const double e = energy(hz - k * bin); !std::isnan(e))
                below += e, belowCount += 1.0;
            if (const double e = energy(hz + k * bin); !std::isnan(e))
                above += e, aboveCount += 1.0;
        }
    }
    bool bothSidesHeard() const { return belowCount > 0.0 && aboveCount > 0.0; }
    // At the tone, with both sides heard: the noise's density changes with
    // frequency as a tilt does, so its level lies between theirs in dB.
    double atTone() const { return std::sqrt(below / belowCount * above / aboveCount); }
    // The mean of whatever was heard; 0 where nothing was.
    double heard() const {
        return belowCount + aboveCount > 0.0 ? (below + above) / (belowCount + aboveCount) : 0.0;
    }
};

// Whether the break between the leaders agrees with a tilt that gives the
// low tones `lowDb` (their level at 1,200 Hz in a window of `n` samples):
// the break holds 1,200 Hz at the leader's time, so a level that steps by
// 20 dB just before the start bit (a receiver's AGC, a sudden fade) makes the
// bits as much weaker or stronger than the leader as a tilt would, but leaves
// the break at the leader's level. True where the break cannot tell: not
// held, out of the band filter, or not sent (the leader goes on through it).
bool breakAgrees(const FrequencyTrack& track, double edge, const FmDemodulator& demod, double off,
                 double lowDb, int64_t n) {
    const double perMs = track.rate() / 1000.0;
    const auto nb = static_cast<int64_t>(std::llround(kBreakWindowMs * perMs));
    const int64_t a = static_cast<int64_t>(std::llround(edge + kBreakMs * perMs)) - nb / 2;
    if (nb < 8 || a <= track.begin())
        return true;
    const double bin = track.rate() / static_cast<double>(nb);
    auto energy = [&](double hz) {
        const double g = demod.gainAt(hz);
        return g > 0.1 ? toneEnergy(track, a, nb, hz) / (g * g) : std::nan("");
    };
    const double hz = kSyncHz + off;
    // The noise from the bins either side that the band filter passes (a
    // short window's bins are wide: those below may be stopped).
    NoiseBeside beside;
    beside.add(energy, hz, bin, 2, 4);
    const double noise = beside.bothSidesHeard() ? beside.atTone() : beside.heard();
    const double e = energy(hz), leader = energy(kLeaderHz + off);
    if (std::isnan(e) || std::isnan(leader) || !(noise > 0.0) || leader > e)
        return true;
    // A tone's energy grows with the square of the window's length.
    const double heard = std::max(0.0, e - noise);
    const double given = std::pow(10.0, lowDb / 10.0) * std::pow(static_cast<double>(nb) / n, 2);
    const double hi = std::max(heard, given), lo = std::min(heard, given);
    // The spread of a tone's energy in noise: noise x sqrt(2r + 1).
    const double spread = noise * std::sqrt(2.0 * hi / noise + 1.0);
    return !(hi > lo * std::pow(10.0, kBreakDisagreesDb / 10.0) && hi - lo > 3.0 * spread);
}

} // namespace

ResponseTilt measureResponseTilt(const FrequencyTrack& track, const VisHeader& header,
                                 const FmDemodulator& demod) {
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
    // A header may be taken before its stop bit has quite ended.
    while (!windows.empty() && start(windows.back()) + n >= track.end())
        windows.pop_back();
    if (windows.size() < 16 || start(windows[11]) <= track.begin())
        return {};

    // The noise's energy at each tone, from the bins (of the window's
    // length) three to five either side, where a steady tone in the window
    // leaves nothing; where the band filter stops (a narrow picture band)
    // nothing is heard to measure.
    const double bin = track.rate() / static_cast<double>(n);
    auto energy = [&](int64_t a, double hz) {
        const double g = demod.gainAt(hz);
        return g > 0.1 ? toneEnergy(track, a, n, hz) / (g * g) : std::nan("");
    };
    NoiseBeside beside[4];
    for (Window& w : windows) {
        const int64_t a = start(w);
        w.energy = energy(a, w.hz);
        beside[w.tone].add([&](double hz) { return energy(a, hz); }, w.hz, bin, 3, 5);
    }
    double noise[4] = {};
    for (int t = 0; t < 4; ++t)
        if (beside[t].bothSidesHeard())
            noise[t] = beside[t].atTone();
    ResponseTilt result;
    // The leader's tone against the noise as dense as at its frequency: a
    // window of n samples holds the noise of rate / n Hz.
    double leader = 0.0, leaders = 0.0;
    for (const Window& w : windows)
        if (w.tone == 0 && !std::isnan(w.energy))
            leader += w.energy - noise[0], leaders += 1.0;
    if (leaders > 0.0 && noise[0] > 0.0)
        result.leaderSnr = std::max(0.0, leader / leaders) / noise[0] * bin / 3000.0;

    // Each window's tone level in dB, weighted by the inverse of its
    // variance: an energy against its noise's, r = S / N, measures S to
    // about sqrt(2r + 1) / r, that is 10 / ln 10 times as much in dB.
    constexpr double kDbPerNeper = 10.0 / M_LN10;
    std::vector<std::array<double, 2>> line;
    std::vector<std::array<double, 4>> steady;
    std::vector<double> db, weight;
    double lowWeight = 0.0;
    for (const Window& w : windows) {
        const double nz = noise[w.tone];
        const double s = w.energy - nz;
        const double r = nz > 0.0 ? s / nz : 1e4;
        if (!(r > 0.5)) // also where the window was not heard
            continue;
        db.push_back(10.0 * std::log10(s));
        weight.push_back(std::min(100.0, r * r / (2.0 * r + 1.0)) / (kDbPerNeper * kDbPerNeper));
        const bool leader = w.tone == 0;
        if (!leader)
            lowWeight += weight.back();
        line.push_back({1.0, w.hz - kLeaderHz - off});
        // Its own level for the leader and for the low tones, a slope across
        // the low tones, and a level moving in time (s) across them all.
        steady.push_back(
            {leader ? 1.0 : 0.0, leader ? 0.0 : 1.0, leader ? 0.0 : w.hz - kSyncHz - off, w.ms / 1000.0});
    }
    // Too few low tones above their noise to tell.
    if (lowWeight * kDbPerNeper * kDbPerNeper < 2.0)
        return result;
    // A steady level: the leader's and the low tones' levels moving in time,
    // each within itself, by no more than kUnsteadyDb over the header's
    // 300 ms, unless the noise makes such a move as likely as not.
    const Fit<4> moving = leastSquares(steady, db, weight);
    if (!moving.ok)
        return result;
    result.lowDb = moving.coef[1] - moving.coef[0];
    const double moved = std::fabs(moving.coef[3]) * 0.3, spread = 2.0 * std::sqrt(moving.var[3]) * 0.3;
    if (moved > kUnsteadyDb + spread)
        return result;
    const Fit<2> tilt = leastSquares(line, db, weight);
    // A response that is no straight line (one that peaks or dips about the
    // leader) has a slope across the low tones unlike the one from them to
    // the leader. A line undone from it would leave the noise bunched where
    // no straight line puts it, and the noise's pull on every frequency
    // measured, which the picture takes off as the line's noise model says,
    // would move the pixels with their tones' levels: such a response is
    // left alone.
    if (!tilt.ok || std::fabs(moving.coef[2] - tilt.coef[1]) > kCurvedDbPerHz + 2.0 * std::sqrt(moving.var[2]))
        return result;
    if (tilt.ok && breakAgrees(track, edge, demod, off, tilt.coef[0] + tilt.coef[1] * (kSyncHz - kLeaderHz), n))
        result.db = tilt.coef[1] * (kWhiteHz - kVisOneHz);
    return result;
}

} // namespace sstv
