// The transmitter's timing, measured on the rendered audio itself and never
// through our own decoder: every boundary between two tones (header tones,
// syncs, porches, gaps, separators, scans of a one-colour picture) is found
// from the phases of the tones on either side and compared with where the
// mode's published timing puts it; and the line periods are pinned to the
// values other decoders expect.
#include "modem/Modulator.h"
#include "modem_test_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace sstv::test {
namespace {

constexpr double kRate = 44100.0;
constexpr double kLeadInMs = 500.0;
constexpr double kHeaderMs = 910.0;

// One piece of a unit as published: its length and its fixed tone (0 for a
// scan of the picture).
struct Piece {
    double ms, hz;
};

// Every mode's published timing, written out here apart from the modem's
// own table (so a change to that table shows): the unit (line or line pair) period that third-party decoders
// work with (a change breaks their reception of our pictures), the start
// sync before the first unit, and the pieces of one unit.
struct Published {
    std::string name;
    double unitMs, leadSyncMs;
    std::vector<Piece> unit;
};

std::vector<Published> publishedModes() {
    const double S = kSyncHz, B = kBlackHz, W = kWhiteHz, L = kLeaderHz;
    std::vector<Published> out;
    auto martin = [&](std::string name, double line, double scan) {
        out.push_back(
            {name,
             line,
             0.0,
             {{4.862, S}, {0.572, B}, {scan, 0}, {0.572, B}, {scan, 0}, {0.572, B}, {scan, 0}, {0.572, B}}});
    };
    auto scottie = [&](std::string name, double line, double scan) {
        out.push_back(
            {name, line, 9.0, {{1.5, B}, {scan, 0}, {1.5, B}, {scan, 0}, {9.0, S}, {1.5, B}, {scan, 0}}});
    };
    auto pd = [&](std::string name, double pair, double scan) {
        out.push_back({name, pair, 0.0, {{20.0, S}, {2.08, B}, {scan, 0}, {scan, 0}, {scan, 0}, {scan, 0}}});
    };
    auto pasokon = [&](std::string name, double perSecond) {
        const double u = 1000.0 / perSecond;
        out.push_back({name,
                       1965 * u,
                       0.0,
                       {{25 * u, S},
                        {5 * u, B},
                        {640 * u, 0},
                        {5 * u, B},
                        {640 * u, 0},
                        {5 * u, B},
                        {640 * u, 0},
                        {5 * u, B}}});
    };
    martin("Martin M1", 446.446, 146.432);
    martin("Martin M2", 226.798, 73.216);
    martin("Martin M3", 446.446, 146.432);
    martin("Martin M4", 226.798, 73.216);
    scottie("Scottie S1", 428.22, 138.24);
    scottie("Scottie S2", 277.692, 88.064);
    scottie("Scottie S3", 428.22, 138.24);
    scottie("Scottie S4", 277.692, 88.064);
    scottie("Scottie DX", 1050.3, 345.6);
    out.push_back({"Robot 36",
                   300.0,
                   0.0,
                   {{9, S},
                    {3, B},
                    {88, 0},
                    {4.5, B},
                    {1.5, L},
                    {44, 0},
                    {9, S},
                    {3, B},
                    {88, 0},
                    {4.5, W},
                    {1.5, L},
                    {44, 0}}});
    out.push_back({"Robot 72",
                   300.0,
                   0.0,
                   {{9, S}, {3, B}, {138, 0}, {4.5, B}, {1.5, L}, {69, 0}, {4.5, W}, {1.5, L}, {69, 0}}});
    // Robot 24 and B/W: 8 ms of sync and porch, sent as 6 + 2.
    out.push_back({"Robot 24", 200.0, 0.0, {{6, S}, {2, B}, {92, 0}, {4, B}, {46, 0}, {4, W}, {46, 0}}});
    out.push_back({"B/W 8", 66.897, 0.0, {{6, S}, {2, B}, {58.897, 0}}});
    out.push_back({"B/W 12", 100.0, 0.0, {{6, S}, {2, B}, {92, 0}}});
    // SC2-180's line time rules: the remainder is a short black gap.
    out.push_back({"Wraase SC2-180",
                   711.0437,
                   0.0,
                   {{5.5225, S}, {0.5, B}, {235, 0}, {235, 0}, {235, 0}, {711.0437 - 711.0225, B}}});
    out.push_back(
        {"Wraase SC2-120", 475.5225, 0.0, {{5.5225, S}, {0.5, B}, {156.5, 0}, {156.5, 0}, {156.5, 0}}});
    out.push_back(
        {"Wraase SC2-60", 240.3846, 0.0, {{5.5006, S}, {0.5, B}, {78.128, 0}, {78.128, 0}, {78.128, 0}}});
    pd("PD50", 388.16, 91.52);
    pd("PD90", 703.04, 170.24);
    pd("PD120", 508.48, 121.6);
    pd("PD160", 804.416, 195.584);
    pd("PD180", 754.24, 183.04);
    pd("PD240", 1000.0, 244.48);
    pd("PD290", 937.28, 228.8);
    pasokon("Pasokon P3", 4800.0);
    pasokon("Pasokon P5", 3200.0);
    pasokon("Pasokon P7", 2400.0);
    return out;
}

// One stretch of the expected plan: from startMs for ms, a fixed tone or a
// scan (hz 0: its frequency is the picture's, measured).
struct Stretch {
    double startMs, ms, hz;
};

// The whole transmission as the published timing lays it out: lead-in,
// header (leader, break, leader, start bit, 7 data bits LSB first, parity,
// stop bit), the Scottie start sync, then every unit. Neighbouring fixed
// tones of one frequency are one stretch.
std::vector<Stretch> plan(const ModeSpec& mode, const Published& pub) {
    std::vector<Stretch> out;
    double t = kLeadInMs;
    auto add = [&](double ms, double hz) {
        if (!out.empty() && hz != 0.0 && out.back().hz == hz)
            out.back().ms += ms;
        else
            out.push_back({t, ms, hz});
        t += ms;
    };
    add(300.0, kLeaderHz);
    add(10.0, kSyncHz);
    add(300.0, kLeaderHz);
    add(30.0, kSyncHz);
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit) {
        const bool one = (mode.visCode >> bit) & 1;
        ones += one;
        add(30.0, one ? kVisOneHz : kVisZeroHz);
    }
    // Even parity, except B/W 12's odd.
    const bool parityOne = mode.visCode == 6 ? ones % 2 == 0 : ones % 2 == 1;
    add(30.0, parityOne ? kVisOneHz : kVisZeroHz);
    add(30.0, kSyncHz);
    EXPECT_NEAR(t, kLeadInMs + kHeaderMs, 1e-9);
    if (pub.leadSyncMs > 0.0)
        add(pub.leadSyncMs, kSyncHz);
    for (int u = 0; u < mode.units; ++u) {
        t = kLeadInMs + kHeaderMs + pub.leadSyncMs + u * pub.unitMs;
        for (const Piece& piece : pub.unit)
            add(piece.ms, piece.hz);
    }
    return out;
}

const Published& publishedFor(const std::vector<Published>& all, std::string_view name) {
    for (const Published& p : all)
        if (p.name == name)
            return p;
    ADD_FAILURE() << "no published timing for " << name;
    return all.front();
}

// A tone fitted to samples [a, b): its angular frequency per sample (from
// x[n-1] + x[n+1] = 2 cos(w) x[n], which holds exactly for any sinusoid)
// and its phase at sample `centre`.
struct Tone {
    double w, phase, centre;
};

Tone fitTone(const std::vector<int16_t>& x, int64_t a, int64_t b, double knownHz) {
    double num = 0.0, den = 0.0;
    for (int64_t n = a + 1; n + 1 < b; ++n) {
        num += double(x[n]) * (double(x[n - 1]) + double(x[n + 1]));
        den += 2.0 * double(x[n]) * double(x[n]);
    }
    Tone t;
    t.w = knownHz > 0.0 ? 2.0 * M_PI * knownHz / kRate : std::acos(std::clamp(num / den, -1.0, 1.0));
    t.centre = 0.5 * static_cast<double>(a + b - 1);
    // Least squares of x = c cos(w (n - centre)) + s sin(w (n - centre)).
    double cc = 0, ss = 0, cs = 0, xc = 0, xs = 0;
    for (int64_t n = a; n < b; ++n) {
        const double th = t.w * (static_cast<double>(n) - t.centre);
        const double c = std::cos(th), s = std::sin(th);
        cc += c * c, ss += s * s, cs += c * s, xc += x[n] * c, xs += x[n] * s;
    }
    const double det = cc * ss - cs * cs;
    const double c = (xc * ss - xs * cs) / det, s = (xs * cc - xc * cs) / det;
    t.phase = std::atan2(-s, c); // x = A cos(w (n - centre) + phase)
    return t;
}

struct Boundary {
    double expectedMs, measuredMs;
    double leftHz, rightHz;
};

// The instant the tone of `left` gives way to that of `right` (with any
// stretches shorter than 0.2 ms between them taken at their nominal tones
// and lengths), from the phase the oscillator carries across: in samples
// from the transmission's start.
Boundary measure(const std::vector<int16_t>& x, const std::vector<Stretch>& p, size_t left, size_t right) {
    const double perMs = kRate / 1000.0;
    const Stretch& L = p[left];
    const Stretch& R = p[right];
    const double tau0 = (L.startMs + L.ms) * perMs; // expected boundary, samples
    const double gap = (R.startMs - L.startMs - L.ms) * perMs;
    double gapPhase = 0.0;
    for (size_t i = left + 1; i < right; ++i)
        gapPhase += 2.0 * M_PI * p[i].hz / kRate * p[i].ms * perMs;
    // Up to 2 ms of each tone, kept 2 samples clear of the boundaries.
    const double span = 2.0 * perMs;
    const auto la = static_cast<int64_t>(std::ceil(std::max(L.startMs * perMs + 2.0, tau0 - 2.0 - span)));
    const auto lb = static_cast<int64_t>(std::floor(tau0 - 2.0));
    const auto ra = static_cast<int64_t>(std::ceil(tau0 + gap + 2.0));
    const auto rb =
        static_cast<int64_t>(std::floor(std::min((R.startMs + R.ms) * perMs - 2.0, tau0 + gap + 2.0 + span)));
    const Tone l = fitTone(x, la, lb, L.hz), r = fitTone(x, ra, rb, R.hz);
    // Phase continuity at tau = tau0 + u:
    //   l.w (tau - l.centre) + l.phase + gapPhase = r.w (tau + gap - r.centre) + r.phase  (mod 2 pi)
    const double q = l.w * (tau0 - l.centre) + l.phase + gapPhase - r.w * (tau0 + gap - r.centre) - r.phase;
    const double k = std::round(q / (2.0 * M_PI));
    const double u = (2.0 * M_PI * k - q) / (l.w - r.w);
    return {tau0 / perMs, (tau0 + u) / perMs, l.w * kRate / (2.0 * M_PI), r.w * kRate / (2.0 * M_PI)};
}

// A picture of one colour whose scans, in every mode, lie at least 160 Hz
// from each other and from the fixed tones beside them.
Picture oneColour() {
    Picture p;
    for (uint32_t& px : p.pixels)
        px = 0xFF000000u | (51u << 16) | (153u << 8) | 255u;
    return p;
}

TEST(TransmitterTiming, EveryBoundaryAndLinePeriodOfEveryModeIsWhereThePublishedTimingPutsIt) {
    Picture picture = oneColour();
    const std::vector<Published> published = publishedModes();
    for (const ModeSpec& mode : modeTable()) {
        const std::string name(mode.name);
        const Published& pub = publishedFor(published, name);
        const std::vector<int16_t> audio = renderWithModulator(mode, picture);
        const std::vector<Stretch> p = plan(mode, pub);
        double worstUs = 0.0;
        int measured = 0;
        // The header's tones and the picture's start: every boundary.
        // The picture's units: every boundary of the first three units,
        // three in the middle and the last three (the rest repeat them).
        auto wanted = [&](size_t i) {
            const double ms = p[i].startMs + p[i].ms;
            const double unit = (ms - kLeadInMs - kHeaderMs - pub.leadSyncMs) / pub.unitMs;
            return unit < 3.0 || std::fabs(unit - mode.units / 2) < 1.5 || unit > mode.units - 3.0;
        };
        size_t left = 0;
        for (size_t i = 1; i + 1 < p.size(); ++i) {
            if (p[i].ms < 0.2)
                continue; // a stretch too short to fit: taken at its nominal tone
            if (wanted(left)) {
                const Boundary b = measure(audio, p, left, i);
                const double us = (b.measuredMs - b.expectedMs) * 1000.0;
                worstUs = std::max(worstUs, std::fabs(us));
                ++measured;
                EXPECT_LT(std::fabs(us), 10.0) << name << ": " << b.leftHz << " Hz to " << b.rightHz
                                               << " Hz at " << b.expectedMs << " ms";
                // Fixed tones are exact; a scan's tone differs clearly from
                // its neighbours, so the boundary was really seen.
                EXPECT_GT(std::fabs(b.leftHz - b.rightHz), 90.0) << name << " at " << b.expectedMs << " ms";
            }
            left = i;
        }
        EXPECT_GT(measured, 20) << name;

        // The unit period, from the same boundary in the second and in the
        // last unit (the one after the unit's first fixed tone), against
        // the period other decoders expect, to 0.1 ppm.
        auto boundaryInUnit = [&](int unit) {
            const double unitStart = kLeadInMs + kHeaderMs + pub.leadSyncMs + unit * pub.unitMs;
            size_t i = 0;
            while (p[i].startMs < unitStart - 1e-6)
                ++i;
            while (p[i].hz == 0.0 || p[i].ms < 0.2)
                ++i;
            return measure(audio, p, i, i + 1).measuredMs;
        };
        const double period = (boundaryInUnit(mode.units - 1) - boundaryInUnit(1)) / (mode.units - 2);
        EXPECT_NEAR(period / pub.unitMs - 1.0, 0.0, 0.1e-6) << name << ": " << period << " ms";
        std::printf("%-16s %4d boundaries, worst %.3f us, unit period %.7f ms\n", name.c_str(), measured,
                    worstUs, period);
    }
}

TEST(TransmitterTiming, HeaderTonesAndTheScottieStartSyncAreExact) {
    // After the stop bit's 1,200 Hz runs on: Scottie's start sync, or the
    // first unit's own sync; the first 1,500 Hz porch ends it.
    struct Row {
        const char* mode;
        double syncAfterHeaderMs;
    };
    const Row rows[] = {{"Scottie S1", 9.0}, {"Scottie DX", 9.0}, {"Martin M1", 4.862}, {"Robot 36", 9.0}};
    Picture picture = oneColour();
    for (const Row& row : rows) {
        const ModeSpec* mode = nullptr;
        for (const ModeSpec& m : modeTable())
            if (m.name == row.mode)
                mode = &m;
        ASSERT_NE(mode, nullptr) << row.mode;
        const std::vector<int16_t> audio = renderWithModulator(*mode, picture);
        const std::vector<Stretch> p = plan(*mode, publishedFor(publishedModes(), row.mode));
        // The header's tones, read over each stretch less 3 ms at each end.
        size_t i = 0;
        for (; p[i].startMs + p[i].ms < kLeadInMs + kHeaderMs - 1e-9; ++i) {
            const auto a = static_cast<int64_t>((p[i].startMs + 3.0) * kRate / 1000.0);
            const auto b = static_cast<int64_t>((p[i].startMs + p[i].ms - 3.0) * kRate / 1000.0);
            const Tone t = fitTone(audio, a, b, 0.0);
            EXPECT_NEAR(t.w * kRate / (2.0 * M_PI), p[i].hz, 0.05)
                << row.mode << " at " << p[i].startMs << " ms";
        }
        const Boundary b = measure(audio, p, i, i + 1);
        EXPECT_NEAR(b.leftHz, kSyncHz, 1e-9) << row.mode;
        EXPECT_NEAR(b.rightHz, kBlackHz, 1e-9) << row.mode;
        EXPECT_NEAR((b.measuredMs - kLeadInMs - kHeaderMs) * 1000.0, row.syncAfterHeaderMs * 1000.0, 10.0)
            << row.mode;
    }
}

} // namespace
} // namespace sstv::test
