/*
 * Derives the station's font from the system font and installs it application-wide.
 */
#include "SystemFont.h"

#include <QApplication>
#include <QFont>

namespace {
constexpr int kCaptionPixels = 11;
} // namespace

QFont stationSystemFont(const QFont& systemFont) {
#ifdef Q_OS_MACOS
    return systemFont;
#else
    QFont font = systemFont;
    // A pixel size replaces whatever point size the font had.
    font.setPixelSize(kCaptionPixels);
    return font;
#endif
}

void applyStationSystemFont() {
    QApplication::setFont(stationSystemFont(QApplication::font()));
}
