// Line sync: finds each sync pulse's leading edge in the frequency track and
// keeps the picture's time base, unitStart(k) = anchor + c + k x (P + s),
// fitted to the edges measured so far.
//
// The fit is by consensus: the line (or, without slope fitting, the offset)
// that the most edges agree with to within the tolerance wins, and a line
// through those edges alone, weighted by Tukey's biweight (an edge counts
// less the further it lies from the line, measured in the edges' own
// scatter), gives c and s. Edges that noise put anywhere else carry no
// weight at all, however many there are, so a missing or buried pulse never
// shifts the rest of the picture; when too few edges agree, the time base
// stays where the start put it. In weak signals a line found over the whole
// picture (setLine) takes the consensus's place.
#pragma once

#include "modem/FrequencyTrack.h"

#include <complex>
#include <optional>
#include <vector>

namespace sstv {

struct SyncEdge {
    bool found = false;
    double position = 0.0; // track time of the falling edge into the sync tone
    double score = 0.0;    // -1..1: how well the stretch matches "not sync, then sync"
};

// A sync pulse and what flanks it, in samples: its length, and the lengths
// of the steady tones just before and after it (0 where picture content
// borders it); and their tones.
struct SyncShape {
    double length = 0.0;
    double before = 0.0;
    double after = 0.0;
    // The tones, in Hz: the sync's and its steady flanks'.
    double syncHz = 1200.0;
    double beforeHz = 0.0;
    double afterHz = 0.0;
    // A strong signal: no FM clicks, so each edge is placed by the phase
    // advance across it rather than by the power-weighted lag products.
    bool strong = false;
    // The mean lag-1 product the noise alone leaves (it pulls every
    // frequency measured towards the band's middle): taken off the sums.
    std::complex<double> noiseProduct{};
};

// Looks for a sync edge within +/- halfWindow samples of `expected`; found
// when its score reaches minScore. offsetHz: tuning offset.
SyncEdge findSyncEdge(const FrequencyTrack& track, double expected, double halfWindow, const SyncShape& shape,
                      double minScore, double rate, double offsetHz);

// Strongest sync edge over one period starting at `from`, folding `periods`
// consecutive periods (for a start without a VIS header).
SyncEdge acquireSyncPhase(const FrequencyTrack& track, double from, double period, int periods,
                          const SyncShape& shape, double rate, double offsetHz);

class SyncTracker {
public:
    // The nominal grid: unit k's sync edge at anchor + syncOffset + k x period.
    void start(double anchor, double period, double syncOffset, bool fitSlope);
    void setPeriod(double period, double syncOffset);
    void setFitSlope(bool on) { fitSlope_ = on, refit(); }

    // tolerance: how far (samples) an edge may lie off the line and count.
    void setTolerance(double samples) { tolerance_ = samples; }
    void addEdge(int unit, double position);
    // The line along which the mode's fixed tones match the picture so far
    // best, all together (searchLine): unitStart(k) = anchor + c + k x (P +
    // s). It stands from now on (until the period changes), whatever the
    // edges found say: in weak signals a chance run of noise edges can
    // agree on a line as well as the syncs found, the whole picture's tones
    // all together not.
    void setLine(double c, double s);
    // Whether the found edges agree on a line, or one was set (else the
    // start's time base stands).
    bool fitted() const { return fitted_; }

    double unitStart(int unit) const { return anchor_ + correction_ + unit * (period_ + slope_); }
    double expectedEdge(int unit) const { return unitStart(unit) + syncOffset_; }
    double correction() const { return correction_; }
    double slope() const { return slope_; }
    // Measured period over nominal period (1 when no slope is fitted).
    double periodRatio() const { return (period_ + slope_) / period_; }
    int edges() const { return static_cast<int>(units_.size()); }

private:
    void refit();

    // The units within tolerance of the line c + k s, and their count.
    int inliers(double c, double s, const std::vector<double>& dev, std::vector<char>* use) const;

    double anchor_ = 0.0, period_ = 1.0, syncOffset_ = 0.0;
    double tolerance_ = 3.0;
    // The last sloped line fitted, tried first at the next refit.
    bool haveLine_ = false;
    double lineC_ = 0.0, lineS_ = 0.0;
    bool fitSlope_ = false;
    double correction_ = 0.0, slope_ = 0.0;
    std::vector<int> units_;
    std::vector<double> positions_;
    // The line setLine gave, if any.
    bool searched_ = false;
    double searchC_ = 0.0, searchS_ = 0.0;
    bool fitted_ = false;
};

} // namespace sstv
