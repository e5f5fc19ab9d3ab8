// Undoes the smear along a row that measuring a pixel brings, as far as the
// noise allows. A pixel's value is the mean frequency over its interval as
// seen through the demodulator's band filter and a lag product, which itself
// spans `lag` samples: so each value takes in its neighbours by a known
// kernel (the pixel's own width, the product's span, the band's response to
// the frequency's changes). In the fast modes at low signal-to-noise ratios
// that kernel spans several pixels and lettering runs together.
//
// The inverse is a Wiener filter, designed in the frequency domain and kept
// as a short symmetric FIR: the kernel's response H, the picture's spectrum
// S (edges between flat areas: falling as 1 / w^2) and the noise's N (the
// frequency noise of a discriminator, rising as w^2, through the same span
// and band, with a share of white noise for what that model leaves out),
// scaled so that its power is the measured pixel noise; G = H S / (H^2 S +
// N). Where the picture stands above the noise the smear is undone; above
// the frequency where the noise takes over, the filter rolls off.
#pragma once

#include <vector>

namespace sstv {

class RowUnsmear {
public:
    // How the values were measured: pixels of `pixelMs`, products spanning
    // `lagMs`, a band `bandHz` wide about the picture tones (0: no limit).
    void configure(double pixelMs, double lagMs, double bandHz);
    // The products' span in pixels.
    double span() const { return pixelMs_ > 0.0 ? lagMs_ / pixelMs_ : 0.0; }

    // out[x] = the unsmeared row of `width` values in[x] whose noise has
    // deviation `noise` (0..255 levels); the row's end values stand in
    // beyond its ends. in and out must not overlap.
    void apply(const float* __restrict in, float* __restrict out, int width, double noise);
    // The taps for that noise (index k for offset k - kReach).
    const std::vector<float>& taps(double noise);
    // The share of the values' noise (deviation) that the mean along the
    // row with weights 1/4, 1/2, 1/4 leaves: the noise's spectrum along
    // the row (rising with frequency, as a discriminator's does, through
    // the measurement's smear) tells how much of it that mean takes.
    double alongNoiseGain() const;

    static constexpr int kReach = 8;
    // The picture's spectrum (squared levels, times 2 - 2 cos w): lettering
    // and outlines, edges of full contrast every few pixels.
    static constexpr double kSignal = 10000.0;
    // The share of the noise taken as white.
    static constexpr double kWhite = 0.1;

private:
    static constexpr int kGrid = 64; // frequencies from 0 to pi (rad per pixel)

    void design(double noise);

    double pixelMs_ = 0.0, lagMs_ = 0.0, bandHz_ = -1.0;
    // By frequency: the kernel's response, the noise's spectrum (of mean
    // 1), fixed by the measurement, and the picture's spectrum.
    std::vector<double> response_, noise_, signal_, gain_;
    std::vector<double> basis_; // [k][j]: the inverse transform, windowed
    double designedFor_ = -1.0;
    std::vector<float> taps_;
};

} // namespace sstv
