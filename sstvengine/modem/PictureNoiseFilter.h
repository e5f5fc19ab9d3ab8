// Noise reduction of a received picture, done where it works best: on the
// per-pixel sums of the discriminator's lag products, before their angle is
// taken. Averaging those sums over neighbouring pixels is a measurement of
// the frequency over the whole neighbourhood, weighted by signal power, so
// it keeps working in noise where averaging finished pixel values (each one
// already thrown about by the noise) no longer does.
//
// Each scan channel of the mode forms a grid of rows (the luminance of a
// pair of rows shares one grid, row by row). The filter keeps every row's
// sums, measures how much neighbouring rows differ (a robust measure of the
// pixel noise, since the noise of one line is independent of the next while
// the picture mostly is not), and draws a row with a Gaussian of a width that
// follows that noise: none on a clean signal, wider as the noise grows.
// A fading signal makes the noise differ from row to row (a dip of 20 dB
// makes it ten times larger and more): so each row's noise is the picture's
// measure scaled by what the row's own signal-to-noise ratio predicts,
// measured by the receiver over the stretch the row was sent in; rows weigh
// by their ratio (a row in a dip takes its value from the stronger rows
// around it), and a row's width is set so that the smoothing leaves the
// share of the noise it leaves on a steady signal. Where the picture changes
// across the rows, a row in a dip takes from the side whose means along the
// row match its own (its pixels are too noisy to tell the sides apart). The
// Gaussian stops at edges: a neighbour whose value differs from the pixel's
// by clearly more than the noise explains weighs nothing, so the edges of
// colour bars, lettering and outlines stay sharp while flat parts calm.
// Down the rows, where the signal is clear of the discriminator's
// threshold, the luminance is judged on its means along the row over three
// pixels: an edge across the rows keeps its height there while the noise
// falls, so a letter's lying strokes stop the smoothing too.
//
// In strong noise no single pixel difference tells an edge from noise, and
// the wide Gaussian would blur small lettering into a smear. So the width is
// chosen per pixel: beside the wide estimate the filter makes a sharp one
// (about a pixel) and a medium one (two pixels), and keeps the sharp one's
// detail where the medium one departs from the wide one by more than the
// noise explains (by the pixel noise, or by the picture's typical departure
// where that is larger) over a few pixels of this row and, in strong noise,
// of the row before:
// a Wiener-like share (squared), all of the detail where it stands far above
// the noise, none where the noise alone explains it. Structure such as a
// letter's stroke spans several pixels and rows and is kept, noisy but
// legible; the noise's isolated flecks and flat areas get the wide smoothing.
// Along the row, the stretches between two pixels that keep detail keep it
// too, so a line of small lettering keeps it from its first stroke to its
// last rather than breaking up where its fainter parts and the ground
// between its strokes are judged noise.
// The detail kept is unsmeared along the row (RowUnsmear): the discriminator's
// products and the band filter spread every pixel's value over its
// neighbours, in the fast modes over several pixels.
// The colour differences, whose detail the eye hardly sees, keep the wide
// smoothing throughout.
#pragma once

#include "dsp/LargeBufferAllocator.h"
#include "modem/ModeTable.h"
#include "modem/RowUnsmear.h"
#include "modem/SumValue.h"

#include <array>
#include <complex>
#include <vector>

namespace sstv {

class PictureNoiseFilter {
public:
    PictureNoiseFilter() = default;
    // The row arrays point into the filter's own block.
    PictureNoiseFilter(const PictureNoiseFilter&) = delete;
    PictureNoiseFilter& operator=(const PictureNoiseFilter&) = delete;

    // How hard to smooth: the width (pixels, sigma of the Gaussian) follows
    // the measured pixel noise n (in 0..255 levels) as n / divisor, capped
    // (both 1.5 times as much for colour differences). The default gives the
    // smallest error against the sent picture on photograph-like pictures;
    // strong() is the adaptive filtering of weak signals: a visibly calmer
    // picture (about 60 % of the noise left), paid with fine detail (on a
    // test chart some 3 dB of PSNR).
    struct Strength {
        double divisor = 12.0;
        double maxSigma = 6.0;
    };
    static Strength strong() { return {5.0, 12.0}; }

    // How the sums were measured, for the smear along the row they bring:
    // the span of the lag products (ms) and the width of the demodulator's
    // band (Hz; 0: taken as unlimited).
    struct Measurement {
        double lagMs;
        double bandHz;
    };
    // `toValue` turns a sum into its 0..255 value.
    void start(const ModeSpec& mode, const Strength& strength, const SumValue& toValue,
               const Measurement& measurement);
    // Forgets the noise measures (the rows' sums are about to be measured
    // again).
    void clearNoise();

    int scans() const { return static_cast<int>(scanChannels_.size()); }
    Channel scanChannel(int scan) const { return scanChannels_[static_cast<size_t>(scan)]; }
    // The sums of one row, width values, written by the caller before
    // noteUnit / smoothRow.
    struct SumRow {
        float* re;
        float* im;
        void set(int x, std::complex<float> v) const {
            re[x] = v.real();
            im[x] = v.imag();
        }
    };
    SumRow sums(int unit, int scan);

    // The signal-to-noise ratio (linear, per sample of the demodulator's
    // band) over the stretch the row of `unit` / `scan` was sent in, set
    // before noteUnit. Rows whose ratio is not known (0 or less) count as
    // the picture's typical row.
    void setRowSnr(int unit, int scan, double snr);

    // Takes the noise measure of a unit whose sums are complete.
    void noteUnit(int unit);
    // Takes the new sums of a unit measured again, leaving the noise
    // measures as they are.
    void refreshUnit(int unit);

    // Smoothing width for the row of `unit` / `scan` as the noise now
    // stands, and the row's pixel noise itself (0..255 levels).
    double sigma(int unit, int scan) const;
    double noise(int unit, int scan) const;

    // The smoothed values (0..255) of the row of `unit` / `scan`, using rows
    // of units up to `lastUnit` only. Rows drawn in order (each after the
    // one above it) judge detail by both rows.
    void smoothRow(int unit, int scan, int lastUnit, std::vector<float>& out);

private:
    // How detail is kept. In moderate noise a letter's stroke stands well
    // above the noise, so detail is taken more readily and from a sharper
    // estimate; in strong noise that would let the noise's flecks through,
    // so the rule turns cautious as the pixel noise grows from
    // kModerateNoise levels (about 5 dB in a 3 kHz band) to kStrongNoise
    // (about 0 dB).
    struct DetailRule {
        double sigma; // of the sharp estimate whose detail is kept (pixels)
        // How far above the noise's own departure the judge must stand
        // before any detail is kept (in power): above the white noise's
        // prediction, and above the picture's typical departure.
        double whiteMargin, typicalMargin;
        // How far the row before must agree (0: not at all, 1: the smaller
        // of the two rows' departures is judged). A letter's detail starts
        // in a row of its own, and asking the blank row above it to agree
        // smooths the letter's top rows away; in moderate noise its strokes
        // stand above the noise in their own row, and a margin a little
        // higher than strong noise's keeps out what one row alone lets
        // through. In strong noise the noise's flecks would pass: both rows
        // must show.
        double agreement;
        // How a departure above that is kept: the share s of the departure
        // above the noise's keeps s (1 - q + q s) of the detail, q this
        // squaring (1: s squared). Squared, a departure just above the
        // noise's (in strong noise often the noise itself) lets little
        // through; in moderate noise that also took most of the contrast
        // of every letter fainter than black on white (white on a coloured
        // ground keeps three quarters of it, its departures half the
        // power). Halfway there: nearer the share itself would let the
        // noise of the fast modes' photographs through (PD120 at 5 dB
        // loses half a dB of PSNR with none).
        double squaring;
        // How far the departures of the rows beside a pixel's must agree
        // with its own before detail is kept for that agreement alone
        // (acrossRows), in the local noise's power.
        double acrossMargin;
    };
    static constexpr DetailRule kModerate{0.8, 2.0, 12.0, 0.0, 0.5, 3.0};
    static constexpr DetailRule kStrong{1.0, 4.0, 10.0, 1.0, 1.0, 8.0};
    static constexpr double kModerateNoise = 40.0, kStrongNoise = 60.0;
    static DetailRule detailRule(double noise);
    // How far apart along the row (pixels, either side of the one between)
    // two pixels that keep detail may lie for the stretch between them to
    // keep it too (bridgeKeep): kBridge up to kModerateNoise, none from
    // kBridgeNoise on. In moderate noise a line of small lettering is detail
    // from its first stroke to its last; nearer strong noise what is kept is
    // often a fleck of the noise, and bridging flecks spreads the noise
    // (Martin M1's colour bars at 0 dB, a pixel noise of some 54 levels,
    // lost 0.14 dB of PSNR with a bridge of 5 pixels; Scottie S1's capitals
    // 16 pixels high at -5 dB read 30 % where 36 % with one of 16).
    static constexpr int kBridge = 16;
    static constexpr double kBridgeNoise = 50.0;
    static int bridgeReach(double noise);
    // The pixel noise of one row, from its differences to the rows beside
    // it (more than the noise where the picture changes down the rows).
    double rowNoise(int unit, int scan, int lastUnit);
    // The medium estimate that judges whether there is detail (pixels,
    // sigma of the Gaussian).
    static constexpr double kJudgeSigma = 2.0;
    static constexpr int kDepartureBins = 160; // eighths of an octave of power
    // From this span of the products (pixels) on, a letter's strokes reach
    // the judge only through the smear: it judges unsmeared values. Its
    // unsmear is cautious (designed for this many times its noise): what
    // it lets through decides what detail is kept.
    static constexpr double kJudgeUnsmearSpan = 2.0;
    static constexpr double kJudgeUnsmearNoise = 2.0;

    // One smoothing: its Gaussian, and the rows it works in, each with a
    // margin either side whose sums are zero, so that the pass along the row
    // needs no bounds.
    struct Estimate {
        double sigma = 0.0;
        int reach = 0;
        std::vector<float> weights;            // by distance, 0..reach
        std::vector<float> columnRe, columnIm; // after the pass down the rows
        std::vector<float> re, im;             // smoothed sums
        std::vector<float> centre;             // values of the column sums
        std::vector<float> value;              // values of the smoothed sums
        double gain = 1.0;                     // share of a pixel's white noise (deviation) it leaves
        double gainDown = 1.0;                 // the same, of the pass down the rows alone
    };

    // Takes the values of a row whose sums are complete, and its coarse
    // values (of the mean of its sums over kCoarseReach pixels either side).
    void noteValues(int unit, int scan);
    static constexpr int kCoarseReach = 16;
    // For the rows within `reach` of the row of `unit` / `scan` that are
    // far less noisy than it, how far each matches its coarse values
    // (sideWeights_, per pixel, where sideTested_); false if none is.
    bool weighSides(int unit, int scan, int lastUnit, int reach);
    // Detail shown by the rows beside one: the noise of one line is
    // independent of the next, while a letter's stroke runs on across the
    // rows. Where this row's departure from the wide estimate `wide` and
    // that of the row above or below agree along a few pixels (the mean of
    // their products) by more than the rule's margin times the local noise
    // (half their mean square difference, at least the rows' pixel noise
    // `n`), across_ holds what exceeds it: the detail's power, free of the
    // noise's bias. acrossNoise_ holds that local noise's power.
    // The mean of the kAcrossRows rows on one side judges as well: an
    // upright stroke runs on over most of a letter's height, and that mean
    // holds its detail with a fraction of one row's noise, so a faint stroke
    // (white on a coloured ground, or any letter in strong noise) stands out
    // of it where one row's noise hides it. Its margin is the rule's times
    // kAcrossMeanMargin over the root of the rows: the product's noise falls
    // with the root of the rows averaged. Lower still, the mean lets the
    // noise beside long upright edges through (colour bars at 0 dB lose a
    // few tenths of a dB at half the margin). A stroke across the rows lasts
    // a row or two: only the single row sees it.
    void acrossRows(int unit, int scan, int lastUnit, const float* wide, double n, double margin);
    static constexpr int kAcrossRows = 8;
    static constexpr double kAcrossMeanMargin = 0.7;
    // Where this row's departures and those of `other` (the values of one
    // row, or the sum of `rows` rows) agree by more than `margin` times the
    // local noise (at least `rowNoise`), raises across_ to it.
    void agreeAcross(const float* mine, const float* wide, const float* other, int rows, float rowNoise,
                     double margin);
    void noteDeparture(int grid, float power);
    // The lower quartile of the departures noted for the grid since the
    // noise measures were cleared: noise alone, unless three quarters of the
    // picture are detail.
    double typicalDeparture(int grid) const;

    // Smooths the row of `unit` / `scan` with the edge-stopping Gaussians of
    // estimates_[0..count) (the first the widest), all from one pass down
    // the rows around it; leaves each one's values.
    void smooth(int unit, int scan, int lastUnit, int count);
    // The limit of the luminance's range weights down the rows, in spreads
    // of the difference of two of its means along the row (smooth()).
    static constexpr double kDownGuideLimit = 3.0;
    void setWidth(Estimate& e, double sigma) const;
    // Adds to `out` (the wide estimate's values of the row) the detail the
    // rule keeps: the sharp estimate's, where `judge` departs from the wide
    // one by more than noise explains, in this row and the rows beside.
    void keepDetail(int unit, int scan, int lastUnit, const Estimate& judge, double n, const DetailRule& rule,
                    float* out);
    // bridged_: keep_, each pixel raised to the lesser of the largest
    // shares within `reach` pixels before it and after it.
    void bridgeKeep(int reach);
    // powers_: the judge's mean square departure from the wide estimate
    // around each pixel, each noted for the grid's typical departure.
    void judgeDepartures(int grid, const float* judge, const float* wide);
    // out[x]: the mean of in[] over the pixels within kAlong of x.
    void meanAlong(const float* in, float* out) const;
    // The largest pixel noise of the rows within `reach` of grid row `row`
    // received so far, at least n.
    double noisiestAround(int grid, int row, int reach, double n, int lastUnit) const;
    // The row's pixel noise against the picture's: what its signal-to-noise
    // ratio, smoothed with the rows sent just before and after it, predicts.
    double relativeNoise(int unit, int scan) const;
    // The row's ratio smoothed with its neighbours in time; 0 unknown.
    double rowSnrAround(int unit, int scan) const;
    // The same worked out, for row `at` ([unit][scan]).
    double snrAroundOf(int at) const;
    // How a row of ratio `other` joins the vertical smoothing of a row of
    // ratio `snr`: its sums' signal amplitude and noise power against this
    // row's, and the share of its sums taken (amplitude over noise power:
    // the least noise in the sum's angle).
    struct RowWeight {
        double amplitude = 1.0, noisePower = 1.0, share = 1.0;
    };
    static RowWeight rowWeight(double snr, double other);
    // The share of a pixel's noise that a Gaussian of width `sigma` leaves
    // in the row of `unit` / `scan`, its rows weighed by rowWeight or
    // (not `weighted`) alike, as on a steady signal.
    double smoothingGain(int unit, int scan, double sigma, bool weighted) const;
    struct Grid {
        // |row difference| over the two rows' relative noise, in small
        // steps of its logarithm (the relative noise has no fixed scale):
        // of all rows, and of rows above the discriminator's threshold.
        struct Differences {
            std::vector<int> histogram;
            int count = 0;
        };
        Differences all, strong;
        double scale = 0.0; // the pixel noise of a row of relative noise 1
    };
    int gridOf(int scan) const { return gridOfScan_[static_cast<size_t>(scan)]; }
    // Row number of unit / scan within its grid.
    int rowOf(int unit, int scan) const;
    // Unit and scan of a grid row, or false outside.
    bool cellOf(int grid, int row, int& unit, int& scan) const;
    void addDifference(int grid, double d, bool strong);
    // The median of the grid's differences, as the pixel noise it means.
    void updateScale(int grid);
    size_t rowIndex(int unit, int scan) const {
        return (static_cast<size_t>(unit) * scanChannels_.size() + static_cast<size_t>(scan)) *
               static_cast<size_t>(stride_);
    }

    const ModeSpec* mode_ = nullptr;
    Strength strength_;
    SumValue toValue_;
    int width_ = 0;
    int stride_ = 0; // width rounded up to whole blocks
    int margin_ = 0; // beyond the widest reach, whole blocks
    std::vector<Channel> scanChannels_;
    std::vector<int> gridOfScan_;
    std::vector<std::vector<int>> gridScans_; // scans of each grid in row order within a unit
    std::vector<Grid> grids_;
    // The picture's rows, four arrays of [unit][scan][x] in one block: a
    // picture's worth of megabytes, where huge pages are cheaper to fill
    // than a fault for every 4 KB (dsp/LargeBufferAllocator.h).
    std::vector<float, dsp::LargeBufferAllocator<float>> rows_;
    float* sumsRe_ = nullptr; // the rows' sums
    float* sumsIm_ = nullptr;
    float* values_ = nullptr; // their values
    float* coarse_ = nullptr; // coarse values
    std::vector<float> coarseRe_, coarseIm_; // one row's sums over the coarse span
    // weighSides: per row around the one drawn [dy][x], whether it is
    // weighed so, and the sums of those rows' weights before and after.
    std::vector<float> sideWeights_;
    std::vector<char> sideTested_;
    std::vector<float> sideBefore_, sideAfter_;
    std::array<Estimate, 3> estimates_;  // wide, sharp, judge
    std::vector<float> rowWeights_;      // range weights of one row down
    std::vector<float> pairWeights_;     // range weights of pixel pairs along the row
    std::vector<float> squares_, powers_, detail_, judged_, differences_;
    std::vector<float> products_, halfSquares_, across_, acrossNoise_;
    // keepDetail: the share of detail judged at each pixel, and bridged.
    std::vector<float> keep_, bridged_;
    std::vector<float> productMeans_, halfSquareMeans_; // products_, halfSquares_ along the row
    std::vector<float> sideSum_; // acrossRows: the sum of the rows on one side
    // smooth(): the means along the row of the row drawn and of one beside
    // it, and per scan the share of the noise those means leave.
    std::vector<float> mineAlong_, rowAlong_;
    std::vector<double> downGuideGain_;
    struct Unsmear {
        RowUnsmear detail, judge;
    };
    std::vector<Unsmear> unsmear_;                     // per scan
    std::vector<std::vector<int>> departureHistogram_; // [grid][bin]
    // Per grid: how far the judge departed from the wide estimate around
    // each pixel of the row last drawn, and that row's number.
    std::vector<float> departure_;
    std::vector<int> departureRow_;
    std::vector<float> rowSnr_;        // [unit][scan], 0 unknown
    std::vector<double> logSnr_;       // their logarithms, floored
    std::vector<double> snrAround_;    // rowSnrAround of each
    std::vector<float> lastValues_;    // [scan][x] of the previous unit, for differences
    std::vector<double> lastRelative_; // [grid] relative noise of the row in lastValues_
    std::vector<char> haveLast_;
};

} // namespace sstv
