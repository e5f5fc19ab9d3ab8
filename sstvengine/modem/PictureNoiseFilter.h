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
#pragma once

#include "modem/ModeTable.h"

#include <array>
#include <complex>
#include <vector>

namespace sstv {

class PictureNoiseFilter {
public:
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

    void start(const ModeSpec& mode, const Strength& strength);
    // Forgets the noise measures (the rows' sums are about to be measured
    // again).
    void clearNoise();

    int scans() const { return static_cast<int>(scanChannels_.size()); }
    Channel scanChannel(int scan) const { return scanChannels_[static_cast<size_t>(scan)]; }
    // The sums of unit `unit`'s scan `scan`: width values, written by the
    // caller before noteUnit / value.
    std::complex<float>* sums(int unit, int scan);

    // Takes the noise measure of a unit whose sums are complete; `toValue`
    // turns a sum into a 0..255 value.
    template <typename ToValue> void noteUnit(int unit, const ToValue& toValue);

    // Smoothing width for scan `scan`'s grid as the noise now stands.
    double sigma(int scan) const;

    // The smoothed sum at pixel x of the row of `unit` / `scan`, using rows
    // of units up to `lastUnit` only.
    void smoothRow(int unit, int scan, int lastUnit, std::vector<std::complex<float>>& out) const;

private:
    struct Grid {
        std::vector<int> histogram; // |row difference| in half levels
        int count = 0;
    };
    int gridOf(int scan) const { return gridOfScan_[static_cast<size_t>(scan)]; }
    // Row number of unit / scan within its grid.
    int rowOf(int unit, int scan) const;
    // Unit and scan of a grid row, or false outside.
    bool cellOf(int grid, int row, int& unit, int& scan) const;
    void addDifference(int grid, double d);

    const ModeSpec* mode_ = nullptr;
    Strength strength_;
    int width_ = 0;
    std::vector<Channel> scanChannels_;
    std::vector<int> gridOfScan_;
    std::vector<std::vector<int>> gridScans_; // scans of each grid in row order within a unit
    std::vector<Grid> grids_;
    std::vector<std::complex<float>> sums_; // [unit][scan][x]
    std::vector<float> lastValues_;         // [scan][x] of the previous unit, for differences
    std::vector<char> haveLast_;
};

template <typename ToValue> void PictureNoiseFilter::noteUnit(int unit, const ToValue& toValue) {
    for (size_t g = 0; g < gridScans_.size(); ++g) {
        // Rows of this grid in picture order: the previous unit's last, then
        // this unit's, one after the other.
        for (int scan : gridScans_[g]) {
            const std::complex<float>* s = sums(unit, scan);
            float* last = &lastValues_[g * static_cast<size_t>(width_)];
            for (int x = 0; x < width_; ++x) {
                const float v = static_cast<float>(toValue(s[x]));
                if (haveLast_[g])
                    addDifference(static_cast<int>(g), v - last[x]);
                last[x] = v;
            }
            haveLast_[g] = 1;
        }
    }
}

} // namespace sstv
