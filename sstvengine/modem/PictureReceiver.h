// Receives one picture from the frequency track: places every unit by the
// sync tracker's time base, integrates the frequency over each pixel's exact
// interval (a matched filter for the pixel: its bandwidth follows the mode's
// pixel rate), and writes the rows as each unit's data is complete. Whenever
// the time base has moved by a quarter of a pixel since the rows on screen
// were drawn, the rows it moved that far are drawn again with the time base
// of the moment, and all rows once more when the picture ends, so lines
// drawn before the timing settled come out straight.
#pragma once

#include "modem/BandHistory.h"
#include "modem/BitmapView.h"
#include "modem/FrequencyTrack.h"
#include "modem/ModeTable.h"
#include "modem/PictureAssembler.h"
#include "modem/PictureNoiseFilter.h"
#include "modem/SyncTracker.h"
#include "modem/UnitTemplate.h"

#include <array>
#include <complex>
#include <optional>
#include <vector>

namespace sstv {

struct ReceiveTiming {
    double rate = 11025.0;     // track samples per nominal second
    double skew = 1.0;         // sample-clock ratio of the input
    double offsetMs = 0.0;     // manual shift of the pixel timing
    double freqOffsetHz = 0.0; // tuning offset of the signal
    bool autoSkew = false;     // fit the line period to the syncs
    // The demodulator's band filter (FmDemodulator) as the picture starts:
    // its noise bandwidth in Hz and the correlation of its noise between
    // samples a lag apart.
    BandHistory::Band band;
    // Width in Hz of the demodulator's band.
    double bandwidth = 1500.0;
    // Lag of the products the pixels are measured with (1: the sharpest).
    int lag = 1;
    // Noise reduction of the picture.
    PictureNoiseFilter::Strength filter;
    // Signal-to-noise ratio (in 3 kHz, linear) the header was heard at.
    double snr = 1e6;
    // Noise figure scale: the signal-to-noise ratio (in 3 kHz) at which the
    // figure is 0.5.
    double figureMidSnr = 1.0;
    // The band undoes a receiver's response measured from the header's
    // noise (FmDemodulator::setResponse).
    bool responseUndone = false;
};

class PictureReceiver {
public:
    // Signal-to-noise ratio (in 3 kHz, linear) from which a signal counts
    // as strong: the discriminator makes no clicks, so the frequency is read
    // sample by sample (FrequencyTrack smoothing off) and sync edges by the
    // phase advance across them.
    static constexpr double kStrongSnr = 100.0;

    // The band the demodulator keeps for a picture of `mode`
    // (FmDemodulator::setBand): the sync and picture tones, 1,200 to
    // 2,300 Hz moved by the tuning offset, widened on both sides by a
    // share of half the mode's fastest pixel rate (the frequency of a
    // pattern of alternate pixels, where the sidebands of the sharpest
    // detail lie). The share follows the signal-to-noise ratio `snr` (in
    // 3 kHz, linear): a strong signal keeps every sideband the rate allows,
    // so steps stay sharp; a weak one keeps little more than the tones, the
    // noise falling with the band.
    struct Band {
        double low, high;
    };
    static Band band(const ModeSpec& mode, double freqOffsetHz, double snr);
    // The lag of the products the pixels are measured with: 1 for a strong
    // signal (the sharpest), longer as the noise grows (the frequency
    // measured over a longer stretch of phase: the noise in it falls with
    // the lag), at most what keeps the picture tones unambiguous.
    static int lagFor(double snr, double freqOffsetHz, double rate);

    // Starts a picture. With anchorKnown, `anchor` is the track time at which
    // unit 0 begins (from the VIS header); otherwise the line phase is found
    // from the sync pulses after `anchor`.
    // `filter` keeps the picture's pixel sums; it outlives the picture (its
    // memory serves picture after picture).
    void start(const ModeSpec& mode, double anchor, bool anchorKnown, const ReceiveTiming& timing,
               PictureNoiseFilter& filter);

    void setSkew(double skew);
    void setOffsetMs(double ms) { timing_.offsetMs = ms, waitFor_ = 0.0; }
    void setAutoSkew(bool on) { timing_.autoSkew = on, tracker_.setFitSlope(on), waitFor_ = 0.0; }

    // Decodes the next unit when the track holds all of it; true if it did.
    // With `force` (the input has ended) it decodes a unit whose data is
    // cut short as far as the track reaches.
    bool step(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale, bool force = false);
    // Draws all units received so far again with the current time base.
    void redraw(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale);
    // The same, every unit measured with products `lag` apart (from now on).
    void redrawWithLag(int lag, const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale);
    // The lag the pixels are measured with.
    int lag() const { return timing_.lag; }

    // The band follows the signal's level: a signal that drops by 20 dB
    // inside the picture lets ten times the noise through a band set for
    // its header. The signal-to-noise ratio (in 3 kHz, linear) to set the
    // demodulator's band for (band()) when the level of the units received
    // lately has moved by more than kBandStepDb from the one the band in
    // force was set for; nothing otherwise.
    static constexpr double kBandStepDb = 4.0;
    std::optional<double> bandSnrDue();
    // The demodulator keeps `band`, set for `snr`, for the track samples
    // after time `from`.
    void setBand(double from, double snr, const BandHistory::Band& band);

    const ModeSpec& mode() const { return *mode_; }
    bool complete() const { return next_ >= mode_->units; }
    int unitsDone() const { return next_; }
    int rowsDone() const;
    // Measured line period over the nominal one at the skew in force.
    double periodRatio() const { return tracker_.periodRatio(); }
    double skew() const { return timing_.skew; }
    // Noise figure of the units received so far (or of the first `units`):
    // 0 clean, towards 1 unreadable. See DecodeStatus.h for the scale.
    double noiseFigure() const { return noiseFigure(next_); }
    double noiseFigure(int units) const;
    // Signal-to-noise ratio in a 3 kHz band measured so far (linear).
    double snr3k() const;
    // The ratio (in 3 kHz, linear) the picture's final drawing is measured
    // for: the median of the units' own ratios, each measured on its sync
    // pulse, so a signal that faded or stepped down for most of the picture
    // shows here, however strong the rest. Through a band that undoes a
    // receiver's response, the header's ratio times the level a tenth of the
    // units lie under, over the first units' median level.
    double redrawSnr3k();
    // Whether this picture goes on after track time t: the next two sync
    // pulses its time base expects after t are at the sync tone. Empty until
    // the track holds both (and when the picture ends before them); false
    // while the line phase is still unknown.
    std::optional<bool> syncContinuesAfter(const FrequencyTrack& track, double t) const;

private:
    double samplesPerMs() const { return timing_.rate * timing_.skew / 1000.0; }
    double period() const { return mode_->unitMs * samplesPerMs(); }
    double window() const;
    // Measures unit `unit`'s pixel sums and rows' signal-to-noise ratios
    // into the noise filter, and notes its noise. measureSums leaves the
    // noise measures as they are, and without `pixels` measures the ratios
    // alone.
    void measureUnit(int unit, const FrequencyTrack& track);
    void measureSums(int unit, const FrequencyTrack& track, bool pixels);
    // Pixel values of `unit` from the filter, with rows up to lastUnit.
    void renderUnit(int unit, int lastUnit, UnitPixels& px);
    void redrawUpTo(int units, const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale);
    // Draws again the units on screen whose start has moved by a quarter of
    // a pixel since they were drawn.
    void redrawMoved(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale);
    // Moves the time base to the line along which the mode's fixed tones
    // match all units so far best (searchLine, SyncTracker::setLine).
    void searchLine(const FrequencyTrack& track);
    // The start of the unit whose sync pulse (one of its syncs) has its
    // edge at `edge`, the first at or after the picture's start.
    double unitStartFromSync(const FrequencyTrack& track, double edge) const;
    double shortestPixel() const; // samples
    // How the pixel sums are measured (the noise filter's unsmear).
    PictureNoiseFilter::Measurement measurement() const;
    // The sync pulse about track time t.
    SyncShape syncShape(double t) const;
    // The noise power before any sync pulse has measured it.
    void seedNoise(const FrequencyTrack& track);
    void measureNoise(const FrequencyTrack& track, double edge);
    std::complex<double> pixelSum(const FrequencyTrack& track, double a, double b) const;
    // Signal-to-noise ratio (per sample of the band) over [a, b], at least
    // 0.001, as in the picture's first band; 0 while the noise is not known.
    // With `power`, the mean power there.
    double snrOver(const FrequencyTrack& track, double a, double b, double* power = nullptr) const;
    // The median of the signal power, less the noise, over the scans of each
    // of the `units` units from `from` on (of those received).
    double recentLevel(int from, int units) { return levelQuantile(from, units, 0.5); }
    // The level that the share `below` of the same units lie under.
    double levelQuantile(int from, int units, double below);

    struct UnitNoise {
        // Power, in the product's units: the noise as in the picture's first
        // band, measured on the unit's sync pulse.
        double signal = 0.0, noise = 0.0;
        // The unit's scans: their mean power, and the noise's there against
        // the first band's.
        double power = 0.0, noiseScale = 1.0;
    };

    const ModeSpec* mode_ = nullptr;
    ReceiveTiming timing_;
    double anchor_ = 0.0;
    bool acquired_ = false;
    int next_ = 0;
    SyncTracker tracker_;
    UnitPixels px_;
    std::vector<UnitNoise> unitNoise_;
    PictureNoiseFilter* filter_ = nullptr;
    // The track length the next unit needs (as last worked out).
    double waitFor_ = 0.0;
    // The time base when the lines on screen were last drawn again, and
    // where it put each unit when that unit was drawn.
    double drawnCorrection_ = 0.0, drawnSlope_ = 0.0;
    std::vector<double> drawnStart_;
    std::vector<int> moved_; // units to draw again
    int drawnUnits_ = 0;     // units when the lines were last drawn again
    int searchedUnits_ = 0; // units when the line was last searched for
    // The line search's matches along the header's grid (the start's grid
    // on the nominal clock), which stays put while the picture grows: for
    // that grid's start, period and reach.
    KeptMatches headerMatches_;
    double headerMatchesStart_ = 0.0, headerMatchesPeriod_ = 0.0;
    int headerMatchesReach_ = 0;
    double noisePower_ = 0.0; // of the band filter's output, over the picture so far, in its first band
    BandHistory bands_;
    double bandSnr_ = 0.0;  // the one the band in force was set for (3 kHz, linear)
    std::vector<double> levels_; // levelQuantile's scratch
    double minScore_ = 0.25;  // the weakest sync edge taken (findSyncEdge)
    bool noiseSeeded_ = false;
};

} // namespace sstv
