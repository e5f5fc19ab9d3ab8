#include "modem/UnitTemplate.h"

#include "dsp/VectorClones.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace sstv {
namespace {

// Offsets of the coarse grid added up together.
constexpr int kGridBlock = 8;

// out[c] += g * at[c] + f * at[c + 1] for c from `from` to `to`: a unit's
// matches read between samples, added to a run of offsets. In blocks of a
// fixed length, which the compiler turns into vector code (each offset's
// sum is the same as one at a time).
SSTV_VECTOR_CLONES void addBetween(double* __restrict out, const float* __restrict at, double g, double f,
                                   int from, int to) {
    int c = from;
    for (; c + kGridBlock - 1 <= to; c += kGridBlock)
        for (int i = 0; i < kGridBlock; ++i)
            out[c + i] += g * at[c + i] + f * at[c + i + 1];
    for (; c <= to; ++c)
        out[c] += g * at[c] + f * at[c + 1];
}

} // namespace

UnitTemplate::UnitTemplate(const ModeSpec& mode, double samplesPerMs, double offsetHz, double rate) {
    const auto& segs = mode.segments;
    const size_t n = segs.size();
    // The runs of adjacent fixed tones, in ms from the unit's start.
    struct Tone {
        double from, to, hz;
    };
    std::vector<std::vector<Tone>> runs;
    bool open = false;
    double t = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const Segment& s = segs[i];
        if (s.channel == Channel::None) {
            if (!open)
                runs.emplace_back();
            runs.back().push_back({t, t + s.ms, s.toneHz});
            open = true;
        } else {
            open = false;
        }
        t += s.ms;
    }
    // A run that ends the unit goes on into the next unit's first one: both
    // are one run, placed about the unit's start.
    if (runs.size() >= 2 && segs.front().channel == Channel::None && segs.back().channel == Channel::None) {
        std::vector<Tone> tail = runs.back();
        runs.pop_back();
        for (Tone& tone : tail)
            tone.from -= mode.unitMs, tone.to -= mode.unitMs;
        runs.front().insert(runs.front().begin(), tail.begin(), tail.end());
    }
    auto omega = [&](double hz) { return 2.0 * M_PI * (hz + offsetHz - FmDemodulator::kCentreHz) / rate; };
    for (const std::vector<Tone>& run : runs) {
        std::vector<Piece> pieces;
        for (const Tone& tone : run)
            pieces.push_back({tone.from * samplesPerMs, tone.to * samplesPerMs, omega(tone.hz)});
        runs_.push_back(std::move(pieces));
    }
    bool first = true;
    for (const std::vector<Piece>& run : runs_)
        for (const Piece& piece : run) {
            const int64_t a = static_cast<int64_t>(std::ceil(piece.from));
            const int64_t b = static_cast<int64_t>(std::ceil(piece.to));
            firstRead_ = first ? a : std::min(firstRead_, a);
            lastRead_ = first ? b : std::max(lastRead_, b);
            first = false;
        }
}

bool UnitTemplate::held(const FrequencyTrack& track, int64_t start, int reach) const {
    // match() reads from a - reach to b + reach for every tone [a, b).
    return start + firstRead_ - reach >= track.begin() && start + lastRead_ + reach < track.end();
}

void UnitTemplate::match(const FrequencyTrack& track, int64_t start, int reach, float* out) const {
    const int w = 2 * reach + 1;
    std::fill(out, out + w, 0.0f);
    std::vector<std::complex<double>> prefix;
    std::vector<std::complex<double>> sums(static_cast<size_t>(w));
    for (const std::vector<Piece>& run : runs_) {
        std::fill(sums.begin(), sums.end(), std::complex<double>());
        double lastOmega = run.front().omega;
        // The template's phase runs on without a jump from one tone to the
        // next: kappa = k0 + k1 x q, where q is the start's shift.
        double k0 = 0.0, k1 = 0.0;
        for (const Piece& piece : run) {
            const double o = piece.omega;
            k0 += (lastOmega - o) * (static_cast<double>(start) + piece.from);
            k1 += lastOmega - o;
            lastOmega = o;
            // sum over n in [start + q + a, start + q + b) of z(n) e^(-j o n)
            const int64_t a = start + static_cast<int64_t>(std::ceil(piece.from));
            const int64_t b = start + static_cast<int64_t>(std::ceil(piece.to));
            const int64_t first = a - reach;
            const int64_t count = b - a + w;
            prefix.assign(static_cast<size_t>(count + 1), {});
            const std::complex<double> turn = std::polar(1.0, -o);
            const std::complex<double> rot0 = std::polar(1.0, -o * static_cast<double>(first));
            // The complex products written out: the library's check for
            // infinities on every product cost about as much as the product.
            const double tr = turn.real(), ti = turn.imag();
            double rr = rot0.real(), ri = rot0.imag(), pr = 0.0, pi = 0.0;
            for (int64_t i = 0; i < count; ++i) {
                const std::complex<double> z(track.z(first + i));
                pr += z.real() * rr - z.imag() * ri;
                pi += z.real() * ri + z.imag() * rr;
                prefix[static_cast<size_t>(i + 1)] = {pr, pi};
                const double r = rr * tr - ri * ti;
                ri = rr * ti + ri * tr;
                rr = r;
            }
            // The template's phase at each shift, turned on by -k1 a shift.
            const std::complex<double> step = std::polar(1.0, -k1);
            std::complex<double> phase = std::polar(1.0, -(k0 - k1 * reach));
            for (int q = 0; q < w; ++q) {
                const std::complex<double> sum =
                    prefix[static_cast<size_t>(q + (b - a))] - prefix[static_cast<size_t>(q)];
                sums[static_cast<size_t>(q)] += sum * phase;
                phase *= step;
            }
        }
        for (int q = 0; q < w; ++q)
            out[q] += static_cast<float>(std::norm(sums[static_cast<size_t>(q)]));
    }
}

std::optional<LineChange> searchLine(const FrequencyTrack& track, const UnitTemplate& unit,
                                     const std::function<double(int)>& unitStart, int units, int reach,
                                     bool fitSlope, KeptMatches* kept) {
    if (!unit.usable() || units < 2 || reach < 2)
        return std::nullopt;
    const int w = 2 * reach + 1;
    std::vector<float> match(static_cast<size_t>(units) * static_cast<size_t>(w));
    std::vector<double> frac(static_cast<size_t>(units));
    for (int k = 0; k < units; ++k) {
        const double at = unitStart(k);
        const int64_t base = std::llround(at);
        frac[static_cast<size_t>(k)] = at - static_cast<double>(base);
        float* row = &match[static_cast<size_t>(k) * static_cast<size_t>(w)];
        if (kept && k < kept->units) {
            std::copy_n(&kept->rows[static_cast<size_t>(k) * static_cast<size_t>(w)], w, row);
            continue;
        }
        unit.match(track, base, reach, row);
        if (kept && k == kept->units && unit.held(track, base, reach)) {
            kept->rows.insert(kept->rows.end(), row, row + w);
            ++kept->units;
        }
    }
    const double middle = 0.5 * (units - 1);
    // The line may move by half the reach at its middle and turn by as much
    // again at its ends, so that it never leaves the measured stretch.
    const double half = 0.5 * reach;
    // A step of the slope moves the line's ends by half a sample.
    const double slopeStep = 1.0 / units;
    const int slopes = fitSlope ? static_cast<int>(std::floor(half / middle / slopeStep)) : 0;
    // The match between whole samples: linear on the coarse grid, by a cubic
    // through four samples when the best line is refined.
    auto rowAt = [&](int k) { return &match[static_cast<size_t>(k) * static_cast<size_t>(w)]; };
    auto linear = [&](const float* row, double x) {
        x = std::clamp(x, 0.0, static_cast<double>(w - 1) - 1e-9);
        const int i = static_cast<int>(x);
        const double f = x - i;
        return (1.0 - f) * row[i] + f * row[std::min(i + 1, w - 1)];
    };
    auto score = [&](double c, double s) {
        double total = 0.0;
        for (int k = 0; k < units; ++k) {
            const double x = std::clamp(c + s * (k - middle) + frac[static_cast<size_t>(k)] + reach, 0.0,
                                        static_cast<double>(w - 1) - 1e-9);
            const int i = static_cast<int>(x);
            const double f = x - i;
            const float* row = rowAt(k);
            const double p0 = row[std::max(i - 1, 0)], p1 = row[i], p2 = row[std::min(i + 1, w - 1)],
                         p3 = row[std::min(i + 2, w - 1)];
            total += p1 + 0.5 * f *
                              (p2 - p0 +
                               f * (2.0 * p0 - 5.0 * p1 + 4.0 * p2 - p3 + f * (3.0 * (p1 - p2) + p3 - p0)));
        }
        return total;
    };
    double bestC = 0.0, bestS = 0.0, best = -1.0;
    const int offsets = static_cast<int>(std::floor(half));
    // The coarse grid a slope at a time: the lines of one slope and whole
    // offsets read each unit's matches at the same fraction between samples,
    // so each unit adds its row, shifted, to all offsets at once (in the
    // units' order, as a line's own sum would).
    std::vector<double> totals(static_cast<size_t>(2 * offsets + 1));
    for (int j = -slopes; j <= slopes; ++j) {
        const double s = j * slopeStep;
        std::fill(totals.begin(), totals.end(), 0.0);
        for (int k = 0; k < units; ++k) {
            const double y = s * (k - middle) + frac[static_cast<size_t>(k)] + reach;
            const double whole = std::floor(y);
            const int i0 = static_cast<int>(whole);
            const double f = y - whole;
            const float* row = rowAt(k);
            // Offsets whose two samples lie inside the row; the others are
            // clamped to its ends.
            const int from = std::clamp(-i0, -offsets, offsets + 1);
            const int to = std::clamp(w - 2 - i0, from - 1, offsets);
            double* out = totals.data() + offsets;
            for (int c = -offsets; c < from; ++c)
                out[c] += linear(row, c + y);
            addBetween(out, row + i0, 1.0 - f, f, from, to);
            for (int c = to + 1; c <= offsets; ++c)
                out[c] += linear(row, c + y);
        }
        for (int c = -offsets; c <= offsets; ++c)
            if (totals[static_cast<size_t>(c + offsets)] > best)
                best = totals[static_cast<size_t>(c + offsets)], bestC = c, bestS = s;
    }
    // Then to an eighth of the grid's steps around the best.
    const double c0 = bestC, s0 = bestS;
    best = -1.0;
    for (int j = fitSlope ? -8 : 0; j <= (fitSlope ? 8 : 0); ++j)
        for (int i = -8; i <= 8; ++i) {
            const double c = c0 + i / 8.0, s = s0 + j * slopeStep / 8.0;
            const double v = score(c, s);
            if (v > best)
                best = v, bestC = c, bestS = s;
        }
    return LineChange{bestC, bestS, best};
}

} // namespace sstv
