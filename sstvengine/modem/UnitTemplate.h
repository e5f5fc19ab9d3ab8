// The fixed tones of a mode's unit (syncs, porches, separators, gaps) as a
// template of what was sent, and the time base that agrees best with it
// over a whole picture.
//
// In weak signals most single sync pulses are lost in the noise: a line
// fitted through the pulses found one by one can agree with a chance run of
// noise edges as well as with the syncs, and then every line starts in the
// wrong place. Correlated with the band signal, the template adds up all the
// fixed tones a unit holds (Robot 36: both line syncs, their porches and the
// separators that tell the even line from the odd), and summed over every
// unit along a candidate line, the evidence of the whole picture decides
// where the lines lie, not the few pulses that happened to stand out.
// The correlation follows the tones' phase, not their level, and adds the
// signal up coherently across a run of tones, where a mean frequency adds up
// the noise's angles as well; the tuning offset must be known to a few hertz
// (the header measures it over its leader).
#pragma once

#include "modem/FrequencyTrack.h"
#include "modem/ModeTable.h"

#include <functional>
#include <optional>
#include <vector>

namespace sstv {

class UnitTemplate {
public:
    // The unit of `mode` on a clock of `samplesPerMs` track samples per ms
    // (the track's rate `rate`); offsetHz: the tuning offset. Each run of
    // tones reaches right up to the scans around it: where the band filter
    // smears a scan into it, the template only matches a little less, while
    // the steps of the short gaps and porches beside a sync are what places
    // it most sharply.
    UnitTemplate(const ModeSpec& mode, double samplesPerMs, double offsetHz, double rate);

    // Whether the unit holds fixed tones long enough to correlate with.
    bool usable() const { return !runs_.empty(); }

    // The template's match with the unit starting at sample `start` + q, for
    // every q in [-reach, reach] (out[q + reach]): the power of the
    // correlation, each run of adjacent fixed tones correlated as one
    // phase-continuous tone and the runs' powers added.
    void match(const FrequencyTrack& track, int64_t start, int reach, float* out) const;
    // Whether the track holds every sample match() reads there: its matches
    // are then final, the same whenever they are measured.
    bool held(const FrequencyTrack& track, int64_t start, int reach) const;

private:
    struct Piece {
        double from, to; // samples from the unit's start
        double omega;    // radians per sample about the band signal's 0 Hz
    };
    std::vector<std::vector<Piece>> runs_;
    // The first and last sample match() reads, from the start, less and
    // more the reach.
    int64_t firstRead_ = 0, lastRead_ = 0;
};

// The matches of the first units along one time base, kept from one search
// to the next as the picture grows, each unit's once it is final
// (UnitTemplate::held): a search along the same time base with the same
// template and reach measures only the units it has not kept.
struct KeptMatches {
    int units = 0;
    std::vector<float> rows; // units x (2 reach + 1)
};

// A change to a time base of unit starts: unit k moves by
// offset + slope x (k - middle), middle being the middle unit of those
// searched.
struct LineChange {
    double offset = 0.0, slope = 0.0;
    // How well the template matches along the changed line: the sum over
    // the units of match() there (comparable between searches about other
    // time bases, where the line lies within both's reach).
    double score = 0.0;
};

// The change within `reach` samples (at every unit) to the time base
// `unitStart` under which the template matches the first `units` units
// best, all together; with fitSlope, the slope may change too. Empty when
// nothing can be searched (no fixed tones, too few units).
// `kept` (if any) holds the matches along this time base from earlier
// searches, and keeps the new ones.
std::optional<LineChange> searchLine(const FrequencyTrack& track, const UnitTemplate& unit,
                                     const std::function<double(int)>& unitStart, int units, int reach,
                                     bool fitSlope, KeptMatches* kept = nullptr);

} // namespace sstv
