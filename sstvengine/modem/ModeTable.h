// The SSTV modes the modem sends and receives, as data: one row per mode.
//
// A picture is sent as a sequence of equal "units". A unit is one transmitted
// line for most modes; for the modes whose chroma is shared by two image rows
// (Robot 36 and the PD family) it is the pair of rows. Each unit is a list of
// segments: fixed tones (sync, porch, gap, separator) and scans of one colour
// channel across the picture's width. All durations are milliseconds; every
// timing computation multiplies from the picture start, so nothing drifts.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace sstv {

inline constexpr double kSyncHz = 1200.0;
inline constexpr double kBlackHz = 1500.0;
inline constexpr double kWhiteHz = 2300.0;
inline constexpr double kLeaderHz = 1900.0;
inline constexpr double kVisOneHz = 1100.0;
inline constexpr double kVisZeroHz = 1300.0;

// Which picture channel a scan carries. Y0 / Y1 are the luminance of the
// first and second row of a pair; Cr / Cb are R-Y and B-Y.
enum class Channel : uint8_t { None, R, G, B, Y0, Y1, Cr, Cb };

// How the channels of one unit become picture rows.
enum class ColourModel : uint8_t {
    Rgb,        // one row of R, G, B
    RgbDoubled, // one sent row shown twice (half vertical resolution)
    YCrCb,      // one row of Y, R-Y, B-Y
    YCrCbPair,  // two rows Y0, Y1 sharing one R-Y and one B-Y
    Grey,       // one row of Y only
};

struct Segment {
    double ms;       // duration
    double toneHz;   // frequency of a fixed tone; 0 for a scan
    Channel channel; // Channel::None for a fixed tone
};

struct ModeSpec {
    std::string_view name;
    int visCode;
    bool visOddParity; // B/W 12 is sent with odd parity
    int width;         // pixels per line
    int height;        // image rows shown
    int units;         // units sent
    ColourModel colour;
    double unitMs;         // exact duration of one unit
    double reportedLineMs; // the line time the mode list reports
    double leadSyncMs;     // a sync sent once before the first unit (Scottie)
    std::span<const Segment> segments;

    // The row count one unit fills.
    int rowsPerUnit() const {
        return (colour == ColourModel::RgbDoubled || colour == ColourModel::YCrCbPair) ? 2 : 1;
    }
    // Nominal length of the picture part (after the VIS header), in ms.
    double pictureMs() const { return leadSyncMs + units * unitMs; }
    // Offset of the first sync pulse inside a unit, in ms.
    double syncOffsetMs() const;
    // Duration of that sync pulse, in ms.
    double syncMs() const;
};

// The mode list in the order the engine reports it.
std::span<const ModeSpec> modeTable();

// Position of the mode with this VIS code in modeTable(), or -1.
int modeIndexForVis(int visCode);

} // namespace sstv
