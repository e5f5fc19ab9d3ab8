// Receives one picture from the frequency track: places every unit by the
// sync tracker's time base, integrates the frequency over each pixel's exact
// interval (a matched filter for the pixel: its bandwidth follows the mode's
// pixel rate), and writes the rows as each unit's data is complete. When the
// picture ends, all rows are drawn again with the final time base, so lines
// drawn before the timing settled come out straight.
#pragma once

#include "modem/BitmapView.h"
#include "modem/FrequencyTrack.h"
#include "modem/ModeTable.h"
#include "modem/PictureAssembler.h"
#include "modem/SyncTracker.h"

namespace sstv {

struct ReceiveTiming {
    double rate = 11025.0;     // track samples per nominal second
    double skew = 1.0;         // sample-clock ratio of the input
    double offsetMs = 0.0;     // manual shift of the pixel timing
    double freqOffsetHz = 0.0; // tuning offset of the signal
    bool autoSkew = false;     // fit the line period to the syncs
};

class PictureReceiver {
public:
    // Starts a picture. With anchorKnown, `anchor` is the track time at which
    // unit 0 begins (from the VIS header); otherwise the line phase is found
    // from the sync pulses after `anchor`.
    void start(const ModeSpec& mode, double anchor, bool anchorKnown, const ReceiveTiming& timing);

    void setSkew(double skew);
    void setOffsetMs(double ms) { timing_.offsetMs = ms; }
    void setAutoSkew(bool on) { timing_.autoSkew = on, tracker_.setFitSlope(on); }

    // Decodes the next unit when the track holds all of it; true if it did.
    // With `force` (the input has ended) it decodes a unit whose data is
    // cut short as far as the track reaches.
    bool step(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale, bool force = false);
    // Draws all units received so far again with the current time base.
    void redraw(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale);

    const ModeSpec& mode() const { return *mode_; }
    bool complete() const { return next_ >= mode_->units; }
    int unitsDone() const { return next_; }
    int rowsDone() const;
    // Track samples before this are not needed again.
    double oldestNeeded() const { return anchor_ - timing_.rate; }
    // Measured line period over the nominal one at the skew in force.
    double periodRatio() const { return tracker_.periodRatio(); }
    double skew() const { return timing_.skew; }
    // Noise figure from the sync pulses: 0 clean, towards 1 unreadable.
    double noiseFigure() const;

private:
    double samplesPerMs() const { return timing_.rate * timing_.skew / 1000.0; }
    double period() const { return mode_->unitMs * samplesPerMs(); }
    double window() const;
    void decodeUnit(int unit, const FrequencyTrack& track, UnitPixels& px) const;
    void measureNoise(const FrequencyTrack& track, double edge);

    const ModeSpec* mode_ = nullptr;
    ReceiveTiming timing_;
    double anchor_ = 0.0;
    bool acquired_ = false;
    int next_ = 0;
    SyncTracker tracker_;
    UnitPixels px_;
    double noiseSq_ = 0.0;
    double noiseCount_ = 0.0;
};

} // namespace sstv
