/*
 * Describes how each mode lays out one unit in time, as constant lists of segments in sending
 * order, and answers lookups on them. Two helpers build the segments, the lists join them, and
 * each row of the mode table refers to one list beside its picture size, colour model and unit
 * time. A row's own methods walk its list to find the sync pulse, while the free functions hand
 * out the table or search it by VIS code.
 */
#include "modem/ModeTable.h"

#include <array>

namespace sstv {
namespace {

constexpr Segment tone(double ms, double hz) {
    return {ms, hz, Channel::None};
}
// The 0 Hz equals no tone in the lists, so a scan cannot pass for a sync pulse.
constexpr Segment scan(double ms, Channel c) {
    return {ms, 0.0, c};
}

// Martin: sync, then G, B, R scans, each followed by a short black gap.
template <int N> struct Martin {
    // Any N but 1 gives the short scan. M3 and M4 reuse the lists of M1 and M2 and differ only in
    // their table rows, which send half as many units.
    static constexpr double scanMs = N == 1 ? 146.432 : 73.216;
    // The durations must add up to the row's unitMs: 4.862 + 4 x 0.572 + 3 x 146.432 = 446.446 ms
    // for N = 1.
    static constexpr std::array<Segment, 8> segs{
        tone(4.862, kSyncHz),     tone(0.572, kBlackHz), scan(scanMs, Channel::G), tone(0.572, kBlackHz),
        scan(scanMs, Channel::B), tone(0.572, kBlackHz), scan(scanMs, Channel::R), tone(0.572, kBlackHz)};
};

// Scottie: the sync sits between the B and R scans.
template <int N> struct Scottie {
    // S1 and S3 use 1, S2 and S4 use 2; any other N gives the long scan of DX.
    static constexpr double scanMs = N == 1 ? 138.24 : N == 2 ? 88.064 : 345.6;
    // With the sync in mid-unit, the first unit would have none ahead of its G scan; the rows'
    // leadSyncMs of 9 ms covers that.
    static constexpr std::array<Segment, 7> segs{
        tone(1.5, kBlackHz), scan(scanMs, Channel::G), tone(1.5, kBlackHz),     scan(scanMs, Channel::B),
        tone(9.0, kSyncHz),  tone(1.5, kBlackHz),      scan(scanMs, Channel::R)};
};

// Robot 36 sends R-Y on even and B-Y on odd rows; one unit is the pair.
constexpr std::array<Segment, 12> kRobot36{
    tone(9.0, kSyncHz),      tone(3.0, kBlackHz),     scan(88.0, Channel::Y0), tone(4.5, kBlackHz),
    tone(1.5, kLeaderHz),    scan(44.0, Channel::Cr), tone(9.0, kSyncHz),      tone(3.0, kBlackHz),
    scan(88.0, Channel::Y1), tone(4.5, kWhiteHz),     tone(1.5, kLeaderHz),    scan(44.0, Channel::Cb)};

// Both colour differences go out in every line, each scanned in half the time of Y. The separator
// ahead of them tells them apart: black before R-Y, white before B-Y.
constexpr std::array<Segment, 9> kRobot72{tone(9.0, kSyncHz),  tone(3.0, kBlackHz),  scan(138.0, Channel::Y0),
                                          tone(4.5, kBlackHz), tone(1.5, kLeaderHz), scan(69.0, Channel::Cr),
                                          tone(4.5, kWhiteHz), tone(1.5, kLeaderHz), scan(69.0, Channel::Cb)};

// Same order as Robot 72, but with no leader-frequency tone after the separators.
constexpr std::array<Segment, 7> kRobot24{
    tone(6.0, kSyncHz),      tone(2.0, kBlackHz), scan(92.0, Channel::Y0), tone(4.0, kBlackHz),
    scan(46.0, Channel::Cr), tone(4.0, kWhiteHz), scan(46.0, Channel::Cb)};

// Only luminance is sent, so the 8 ms of sync and porch are the whole overhead: 8 + 58.897 =
// 66.897 ms.
constexpr std::array<Segment, 3> kBw8{tone(6.0, kSyncHz), tone(2.0, kBlackHz), scan(58.897, Channel::Y0)};
constexpr std::array<Segment, 3> kBw12{tone(6.0, kSyncHz), tone(2.0, kBlackHz), scan(92.0, Channel::Y0)};

// Wraase SC2: the line time rules; SC2-180's remainder is a short black gap.
constexpr std::array<Segment, 6> kSc180{tone(5.5225, kSyncHz),   tone(0.5, kBlackHz),
                                        scan(235.0, Channel::R), scan(235.0, Channel::G),
                                        scan(235.0, Channel::B), tone(711.0437 - 711.0225, kBlackHz)};
// The segments already fill the line, 6.0225 + 3 x 156.5 = 475.5225 ms, so no closing gap is
// needed.
constexpr std::array<Segment, 5> kSc120{tone(5.5225, kSyncHz), tone(0.5, kBlackHz), scan(156.5, Channel::R),
                                        scan(156.5, Channel::G), scan(156.5, Channel::B)};
constexpr std::array<Segment, 5> kSc60{tone(5.5006, kSyncHz), tone(0.5, kBlackHz), scan(78.128, Channel::R),
                                       scan(78.128, Channel::G), scan(78.128, Channel::B)};

// PD: sync, porch, then Y of the even row, R-Y, B-Y, Y of the odd row.
template <int ScanUs> struct Pd {
    // The scan time comes in as whole microseconds, so that it can be an integer template
    // argument: 121600 becomes 121.6 ms.
    static constexpr double s = ScanUs / 1000.0;
    static constexpr std::array<Segment, 6> segs{tone(20.0, kSyncHz),  tone(2.08, kBlackHz),
                                                 scan(s, Channel::Y0), scan(s, Channel::Cr),
                                                 scan(s, Channel::Cb), scan(s, Channel::Y1)};
    // 22.08 is the sync plus the porch above and has to change with them. PD120 gives 22.08 + 4 x
    // 121.6 = 508.48 ms.
    static constexpr double unitMs = 22.08 + 4 * s;
};

// Pasokon: everything in units u of 1/4800, 1/3200 or 1/2400 s.
template <int UnitsPerSecond> struct Pasokon {
    static constexpr double u = 1000.0 / UnitsPerSecond;
    static constexpr std::array<Segment, 8> segs{
        tone(25 * u, kSyncHz),     tone(5 * u, kBlackHz), scan(640 * u, Channel::R), tone(5 * u, kBlackHz),
        scan(640 * u, Channel::G), tone(5 * u, kBlackHz), scan(640 * u, Channel::B), tone(5 * u, kBlackHz)};
    // 25 + 4 x 5 + 3 x 640 = 1965 units, the sum of the list above; at 4800 units a second that is
    // 409.375 ms.
    static constexpr double unitMs = 1965 * u;
};

using CM = ColourModel;

// In each row units times rowsPerUnit() equals the height, as in PD120 with 248 x 2 = 496, and
// unitMs equals the sum of the segments. Modes that pair rows report half a unit as their line
// time. A row's position is the index that modeIndexForVis returns, so reordering rows changes
// those indices.
const std::array<ModeSpec, 27> kModes{{
    {"Martin M1", 44, false, 320, 256, 256, CM::Rgb, 446.446, 446.446, 0.0, Martin<1>::segs},
    {"Martin M2", 40, false, 320, 256, 256, CM::Rgb, 226.798, 226.798, 0.0, Martin<2>::segs},
    {"Martin M3", 36, false, 320, 256, 128, CM::RgbDoubled, 446.446, 446.446, 0.0, Martin<1>::segs},
    {"Martin M4", 32, false, 320, 256, 128, CM::RgbDoubled, 226.798, 226.798, 0.0, Martin<2>::segs},
    {"Scottie S1", 60, false, 320, 256, 256, CM::Rgb, 428.22, 428.22, 9.0, Scottie<1>::segs},
    {"Scottie S2", 56, false, 320, 256, 256, CM::Rgb, 277.692, 277.692, 9.0, Scottie<2>::segs},
    {"Scottie S3", 52, false, 320, 256, 128, CM::RgbDoubled, 428.22, 428.22, 9.0, Scottie<1>::segs},
    {"Scottie S4", 48, false, 320, 256, 128, CM::RgbDoubled, 277.692, 277.692, 9.0, Scottie<2>::segs},
    {"Scottie DX", 76, false, 320, 256, 256, CM::Rgb, 1050.3, 1050.3, 9.0, Scottie<3>::segs},
    {"Robot 36", 8, false, 320, 240, 120, CM::YCrCbPair, 300.0, 150.0, 0.0, kRobot36},
    {"Robot 72", 12, false, 320, 240, 240, CM::YCrCb, 300.0, 300.0, 0.0, kRobot72},
    {"Robot 24", 4, false, 160, 120, 120, CM::YCrCb, 200.0, 200.0, 0.0, kRobot24},
    {"B/W 8", 2, false, 160, 120, 120, CM::Grey, 66.897, 66.897, 0.0, kBw8},
    {"B/W 12", 6, true, 160, 120, 120, CM::Grey, 100.0, 100.0, 0.0, kBw12},
    {"Wraase SC2-180", 55, false, 320, 256, 256, CM::Rgb, 711.0437, 711.0437, 0.0, kSc180},
    {"Wraase SC2-120", 63, false, 320, 256, 256, CM::Rgb, 475.5225, 475.5225, 0.0, kSc120},
    {"Wraase SC2-60", 59, false, 320, 256, 256, CM::Rgb, 240.3846, 240.3846, 0.0, kSc60},
    {"PD50", 93, false, 320, 256, 128, CM::YCrCbPair, Pd<91520>::unitMs, 388.16 / 2, 0.0, Pd<91520>::segs},
    {"PD90", 99, false, 320, 256, 128, CM::YCrCbPair, Pd<170240>::unitMs, 703.04 / 2, 0.0, Pd<170240>::segs},
    {"PD120", 95, false, 640, 496, 248, CM::YCrCbPair, Pd<121600>::unitMs, 508.48 / 2, 0.0, Pd<121600>::segs},
    {"PD160", 98, false, 512, 400, 200, CM::YCrCbPair, Pd<195584>::unitMs, 804.416 / 2, 0.0,
     Pd<195584>::segs},
    {"PD180", 96, false, 640, 496, 248, CM::YCrCbPair, Pd<183040>::unitMs, 754.24 / 2, 0.0, Pd<183040>::segs},
    {"PD240", 97, false, 640, 496, 248, CM::YCrCbPair, Pd<244480>::unitMs, 1000.0 / 2, 0.0, Pd<244480>::segs},
    {"PD290", 94, false, 800, 616, 308, CM::YCrCbPair, Pd<228800>::unitMs, 937.28 / 2, 0.0, Pd<228800>::segs},
    {"Pasokon P3", 113, false, 640, 496, 496, CM::Rgb, Pasokon<4800>::unitMs, Pasokon<4800>::unitMs, 0.0,
     Pasokon<4800>::segs},
    {"Pasokon P5", 114, false, 640, 496, 496, CM::Rgb, Pasokon<3200>::unitMs, Pasokon<3200>::unitMs, 0.0,
     Pasokon<3200>::segs},
    {"Pasokon P7", 115, false, 640, 496, 496, CM::Rgb, Pasokon<2400>::unitMs, Pasokon<2400>::unitMs, 0.0,
     Pasokon<2400>::segs},
}};

} // namespace

// Adds up the durations ahead of the first sync. Most lists start with it and give 0; Scottie S1
// gives 1.5 + 138.24 + 1.5 + 138.24 = 279.48 ms. Robot 36 has a second sync 150 ms into its unit,
// which is not reported.
double ModeSpec::syncOffsetMs() const {
    double t = 0.0;
    for (const Segment& s : segments) {
        // Comparing doubles exactly works here because the lists use the same constant, with no
        // arithmetic on it.
        if (s.channel == Channel::None && s.toneHz == kSyncHz)
            return t;
        t += s.ms;
    }
    // A list without a sync gives the same 0 as one that starts with it; syncMs() tells the two
    // apart.
    return 0.0;
}

double ModeSpec::syncMs() const {
    for (const Segment& s : segments)
        if (s.channel == Channel::None && s.toneHz == kSyncHz)
            return s.ms;
    return 0.0;
}

// The span views static storage, so it and the segment lists its rows refer to stay valid for the
// whole run.
std::span<const ModeSpec> modeTable() {
    return kModes;
}

// A linear search is enough for so few rows. The codes are all different, so the first match is
// the only one: 44 gives 0, and an unknown code gives -1.
int modeIndexForVis(int visCode) {
    for (size_t i = 0; i < kModes.size(); ++i)
        if (kModes[i].visCode == visCode)
            return static_cast<int>(i);
    return -1;
}

} // namespace sstv
