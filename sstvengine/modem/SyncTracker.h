// Line sync: finds each sync pulse's leading edge in the frequency track and
// keeps the picture's time base, unitStart(k) = anchor + c + k x (P + s),
// fitted to the edges measured so far.
//
// The correction c is the median of the edges' deviations from the nominal
// grid (one bad pulse moves nothing). With slope fitting on, s comes from a
// least-squares line through the deviations, refitted without the outliers.
#pragma once

#include "modem/FrequencyTrack.h"

#include <vector>

namespace sstv {

struct SyncEdge {
    bool found = false;
    double position = 0.0; // track time of the falling edge into the sync tone
    double score = 0.0;    // -1..1: how well the stretch matches "not sync, then sync"
};

// Looks for a sync edge within +/- halfWindow samples of `expected`.
// syncLen: nominal pulse length in samples; offsetHz: tuning offset.
SyncEdge findSyncEdge(const FrequencyTrack& track, double expected, double halfWindow, double syncLen,
                      double rate, double offsetHz);

// Strongest sync edge over one period starting at `from`, folding `periods`
// consecutive periods (for a start without a VIS header).
SyncEdge acquireSyncPhase(const FrequencyTrack& track, double from, double period, int periods,
                          double syncLen, double rate, double offsetHz);

class SyncTracker {
public:
    // The nominal grid: unit k's sync edge at anchor + syncOffset + k x period.
    void start(double anchor, double period, double syncOffset, bool fitSlope);
    void setPeriod(double period, double syncOffset);
    void setFitSlope(bool on) { fitSlope_ = on, refit(); }

    void addEdge(int unit, double position);

    double unitStart(int unit) const { return anchor_ + correction_ + unit * (period_ + slope_); }
    double expectedEdge(int unit) const { return unitStart(unit) + syncOffset_; }
    double correction() const { return correction_; }
    // Measured period over nominal period (1 when no slope is fitted).
    double periodRatio() const { return (period_ + slope_) / period_; }
    int edges() const { return static_cast<int>(units_.size()); }

private:
    void refit();

    double anchor_ = 0.0, period_ = 1.0, syncOffset_ = 0.0;
    bool fitSlope_ = false;
    double correction_ = 0.0, slope_ = 0.0;
    std::vector<int> units_;
    std::vector<double> positions_;
};

} // namespace sstv
