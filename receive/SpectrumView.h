// The input spectrum as the "Receive" page draws it: one bar per point column over 800 to 2600 Hz,
// scaled to the frame's strongest column, with a scale of ticks and marker lines at the VIS tones
// (1100, 1300 Hz), the sync (1200 Hz) and the picture's black and white (1500, 2300 Hz).
#pragma once

#include <QColor>
#include <QSizeF>
#include <cstdint>
#include <optional>
#include <span>

class QPainter;

namespace receive {

inline constexpr std::int64_t kSpectrumLowHz = 800;
inline constexpr std::int64_t kSpectrumHighHz = 2600;
inline constexpr std::int64_t kSpectrumMinDb = -120;
inline constexpr std::int64_t kSpectrumMaxDb = 0;
// The widest spectrum drawn, in columns.
inline constexpr int kSpectrumMaxColumns = 1024;

struct SpectrumColours {
    QColor background;
    QColor bars;
    QColor ticks;
    QColor markers;
};

// Draws one frame on an area of the given size. levelsDb holds the engine's level of each column
// (column 0 at 800 Hz); columns it does not hold count as no signal. Returns the frequency of the
// strongest column when one rose above the floor (its level plus 60 above 1), the lowest such
// column when several are equally strong; nothing otherwise.
std::optional<std::int64_t> paintSpectrum(QPainter& g, QSizeF area, std::span<const double> levelsDb,
                                          const SpectrumColours& colours);

} // namespace receive
