/*
 * Paints one frame of the spectrum in layers: background, ticks, bars, then translucent markers
 * over the bars. The levels are gathered in a first pass that also finds the peak, because no bar
 * can be scaled before the peak is known. Nothing is kept between calls, so each frame is scaled
 * to its own peak.
 */
#include "receive/SpectrumView.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <cmath>

namespace receive {
namespace {

// Levels are shown 60 dB up, so that -60 dB sits on the baseline.
constexpr double kLevelLift = 60.0;
// The bottom points hold the ticks; the bars stand on this margin.
constexpr double kBaseline = 10.0;
constexpr double kTickHeight = 8.0;
constexpr int kMarkerAlpha = 127;

bool isToneOfNote(int hz) {
    return hz == 1100 || hz == 1200 || hz == 1300 || hz == 1500 || hz == 2300;
}

} // namespace

std::optional<std::int64_t> paintSpectrum(QPainter& g, QSizeF area, std::span<const double> levelsDb,
                                          const SpectrumColours& colours) {
    const double height = area.height();
    const double fullWidth = area.width();
    const double width = std::min(fullWidth, double(kSpectrumMaxColumns));
    // With 900 columns a hertz is half a point, so 1200 Hz lies at x = 200.
    const double pointsPerHz = width / double(kSpectrumHighHz - kSpectrumLowHz);
    const auto xOf = [&](double hz) { return (hz - kSpectrumLowHz) * pointsPerHz; };

    g.setRenderHint(QPainter::Antialiasing, false);
    g.setOpacity(1.0);
    g.fillRect(QRectF(0, 0, fullWidth, height), colours.background);

    for (int hz = int(kSpectrumLowHz); hz <= int(kSpectrumHighHz); hz += 100) {
        g.setPen(QPen(colours.ticks, isToneOfNote(hz) ? 2 : 1));
        g.drawLine(QLineF(xOf(hz), height, xOf(hz), height - kTickHeight));
    }

    std::array<double, kSpectrumMaxColumns + 1> levels{};
    // Starting at 1 keeps the later division away from zero, and a frame without signal is not
    // blown up to full height.
    double peak = 1.0;
    std::optional<std::int64_t> strongest;
    for (int i = 0; i < width; ++i) {
        if (std::size_t(i) >= levelsDb.size()) {
            break;
        }
        levels[i] = levelsDb[i] + kLevelLift;
        // The strict comparison keeps the lowest of equal columns, and a level that is not a
        // number never becomes the peak.
        if (levels[i] > peak) {
            peak = levels[i];
            strongest = std::llround(kSpectrumLowHz + double(std::int64_t(i) * 1800) / width);
        }
    }

    g.setPen(QPen(colours.bars, 1));
    // At height 110 and peak 50 the scale is 2, so a level of 25 gives a bar from y = 100 up to y
    // = 50.
    const double scale = (height - kBaseline) / peak;
    for (int i = 0; i < width; ++i) {
        double t = std::trunc(levels[i] * scale);
        if (!(t >= 0)) { // negative, or not a number
            t = 0;
        }
        double y = std::trunc(height - (t + kBaseline));
        // An area lower than the margin would otherwise put the bar's end above the top edge.
        if (y < 0) {
            y = 0;
        }
        g.drawLine(QLineF(i, height - kBaseline, i, y));
    }

    QColor marker = colours.markers;
    marker.setAlpha(kMarkerAlpha);
    g.setPen(QPen(marker, 3));
    g.drawLine(QLineF(xOf(1100), height / 2, xOf(1100), height));
    g.drawLine(QLineF(xOf(1200), 0, xOf(1200), height));
    g.drawLine(QLineF(xOf(1300), height / 2, xOf(1300), height));
    g.drawLine(QLineF(xOf(1500), 0, xOf(1500), height));
    g.drawLine(QLineF(xOf(2300), 0, xOf(2300), height));
    g.setPen(QPen(marker, 1));
    return strongest;
}

} // namespace receive
