#include "modem/NoiseShape.h"

#include "dsp/ComplexFft.h"
#include "dsp/HannWindow.h"
#include "modem/FmDemodulator.h"
#include "modem/FrequencyTrack.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

// Blocks of 256 samples: some 43 Hz apart at 11 kHz, fine enough for a
// receiver's response; the median of a bin over the blocks ignores the
// odd block that a click or a short tone filled.
constexpr size_t kShapeBlock = 256;
constexpr int kLeastBlocks = 8;
// Bins where the listening band keeps at least half the power are measured;
// its skirts beyond would raise their noise by too much.
constexpr double kLeastGain2 = 0.5;
// Bins either side averaged into each one.
constexpr int kSmooth = 2;
// A tone in a block fills the few bins of its window's main lobe and leaves
// those 4 to 8 bins away at its sidelobes' level (31 dB and more down); a
// receiver's noise, however it peaks or dips, changes by some 4 dB a bin at
// most, and a bin of noise lies 15 dB over its neighbours' mean about once
// in a million. A block with such a bin held a tone, not noise.
constexpr size_t kNearestNeighbour = 4, kFarthestNeighbour = 8;
constexpr double kToneOverNeighbours = 31.6; // 15 dB

} // namespace

double NoiseShape::at(double hz) const {
    if (density_.empty())
        return 1.0;
    const double x = std::clamp((hz - fromHz_) / stepHz_, 0.0, static_cast<double>(density_.size() - 1));
    const size_t i = std::min(static_cast<size_t>(x), density_.size() - 1);
    const size_t k = std::min(i + 1, density_.size() - 1);
    const double f = x - static_cast<double>(i);
    return density_[i] * (1.0 - f) + density_[k] * f;
}

NoiseShape NoiseShape::measure(const FrequencyTrack& track, int64_t a, int64_t b, const FmDemodulator& demod) {
    a = std::max(a, track.begin());
    b = std::min(b, track.end());
    const int blocks = b > a ? static_cast<int>((b - a) / static_cast<int64_t>(kShapeBlock)) : 0;
    if (blocks < kLeastBlocks)
        return {};
    dsp::ComplexFft fft(kShapeBlock);
    const std::vector<double> window = dsp::hannWindow(kShapeBlock);
    // Each bin's power in every block, bin by bin.
    std::vector<std::vector<double>> power(kShapeBlock, std::vector<double>(static_cast<size_t>(blocks)));
    for (int m = 0; m < blocks; ++m) {
        const int64_t start = a + m * static_cast<int64_t>(kShapeBlock);
        for (size_t n = 0; n < kShapeBlock; ++n)
            fft.data()[n] = std::complex<double>(track.z(start + static_cast<int64_t>(n))) * window[n];
        fft.transform();
        for (size_t k = 0; k < kShapeBlock; ++k)
            power[k][static_cast<size_t>(m)] = std::norm(fft.data()[k]);
    }
    // Bin k lies at k rate/N from the band's middle (kCentreHz), the upper
    // half below it; in order of frequency from -N/2.
    const double rate = demod.outputRate();
    const double step = rate / kShapeBlock;
    // The band's bins in order of frequency from the first kept: their FFT
    // bins and the band's power gain at each.
    double fromHz = 0.0;
    std::vector<double> gain2;
    std::vector<size_t> bins;
    for (size_t i = 0; i < kShapeBlock; ++i) {
        const size_t k = (i + kShapeBlock / 2) % kShapeBlock;
        const double f = FmDemodulator::kCentreHz + (static_cast<double>(i) - kShapeBlock / 2.0) * step;
        const double g = demod.gainAt(f);
        if (f <= 0.0 || !(g * g >= kLeastGain2))
            continue;
        if (bins.empty())
            fromHz = f;
        gain2.push_back(g * g);
        bins.push_back(k);
    }
    if (bins.empty())
        return {};
    // The stretch before a header is not always noise alone: a VOX
    // preamble's tones, the tail of an earlier transmission or a carrier
    // may fill it, and the median of a bin that a tone filled in half the
    // blocks is the tone's, a shape no receiver has. Only blocks with no
    // tone in the band are measured.
    std::vector<int> quiet;
    for (int m = 0; m < blocks; ++m) {
        const auto p = [&](size_t j) { return power[bins[j]][static_cast<size_t>(m)] / gain2[j]; };
        bool tone = false;
        for (size_t j = 0; j < bins.size() && !tone; ++j) {
            double sum = 0.0;
            int count = 0;
            for (size_t d = kNearestNeighbour; d <= kFarthestNeighbour; ++d) {
                if (j >= d)
                    sum += p(j - d), ++count;
                if (j + d < bins.size())
                    sum += p(j + d), ++count;
            }
            tone = count > 0 && p(j) > kToneOverNeighbours * sum / count;
        }
        if (!tone)
            quiet.push_back(m);
    }
    if (quiet.size() < static_cast<size_t>(kLeastBlocks))
        return {};
    std::vector<double> density, p(quiet.size());
    for (size_t j = 0; j < bins.size(); ++j) {
        for (size_t q = 0; q < quiet.size(); ++q)
            p[q] = power[bins[j]][static_cast<size_t>(quiet[q])];
        std::nth_element(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(p.size() / 2), p.end());
        density.push_back(p[p.size() / 2] / gain2[j]);
    }
    // The bins kept are consecutive: the listening band is one stretch.
    return fromBins(fromHz, step, density, kSmooth);
}

NoiseShape NoiseShape::fromBins(double fromHz, double stepHz, const std::vector<double>& density, int smooth) {
    const auto half = static_cast<size_t>(std::max(smooth, 0));
    if (density.size() < 2 * half + 2)
        return {};
    NoiseShape shape;
    shape.fromHz_ = fromHz;
    shape.stepHz_ = stepHz;
    shape.density_.resize(density.size());
    for (size_t i = 0; i < density.size(); ++i) {
        const size_t from = i >= half ? i - half : 0, to = std::min(density.size() - 1, i + half);
        double sum = 0.0;
        for (size_t j = from; j <= to; ++j)
            sum += density[j];
        shape.density_[i] = sum / static_cast<double>(to - from + 1);
    }
    if (!(shape.density_.front() > 0.0) || !std::all_of(shape.density_.begin(), shape.density_.end(),
                                                          [](double d) { return d > 0.0 && std::isfinite(d); }))
        return {};
    return shape;
}

double NoiseShape::lowest(double fromHz, double toHz) const {
    if (density_.empty())
        return 0.0;
    double low = std::min(at(fromHz), at(toHz));
    for (size_t i = 0; i < density_.size(); ++i) {
        const double hz = fromHz_ + static_cast<double>(i) * stepHz_;
        if (hz > fromHz && hz < toHz)
            low = std::min(low, density_[i]);
    }
    return low;
}

double NoiseShape::bendDb(double fromHz, double toHz) const {
    std::vector<double> hz, db;
    for (size_t i = 0; i < density_.size(); ++i) {
        const double f = fromHz_ + static_cast<double>(i) * stepHz_;
        if (f >= fromHz && f <= toHz)
            hz.push_back(f), db.push_back(10.0 * std::log10(density_[i]));
    }
    if (hz.size() < 3)
        return 0.0;
    const double n = static_cast<double>(hz.size());
    double mf = 0.0, md = 0.0;
    for (size_t i = 0; i < hz.size(); ++i)
        mf += hz[i] / n, md += db[i] / n;
    double sfd = 0.0, sff = 0.0;
    for (size_t i = 0; i < hz.size(); ++i)
        sfd += (hz[i] - mf) * (db[i] - md), sff += (hz[i] - mf) * (hz[i] - mf);
    const double slope = sff > 0.0 ? sfd / sff : 0.0;
    double most = 0.0;
    for (size_t i = 0; i < hz.size(); ++i)
        most = std::max(most, std::fabs(db[i] - md - slope * (hz[i] - mf)));
    return most;
}

double NoiseShape::spanDb(double fromHz, double toHz) const {
    if (density_.empty())
        return 0.0;
    double low = std::min(at(fromHz), at(toHz)), high = std::max(at(fromHz), at(toHz));
    for (size_t i = 0; i < density_.size(); ++i) {
        const double hz = fromHz_ + static_cast<double>(i) * stepHz_;
        if (hz > fromHz && hz < toHz)
            low = std::min(low, density_[i]), high = std::max(high, density_[i]);
    }
    return 10.0 * std::log10(high / low);
}

} // namespace sstv
