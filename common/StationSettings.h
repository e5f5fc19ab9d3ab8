// The settings of the station as a whole, which the window frame owns: tooltips, the scroll wheel's
// direction and the stored window frames. The frame changes them; receive's sliders and the editor's
// canvas read the wheel's direction and never write it.
#pragma once

#include <QtGlobal>

struct StationSettings {
    bool prefsInvertScrollWheelPolarity = false;
    bool prefsHideTooltips = false;

    // Stored window frames (written, never applied).
    qint64 prefsPositionMainTop = 0;
    qint64 prefsPositionMainLeft = 0;
    qint64 prefsPositionMainWidth = 0;
    qint64 prefsPositionMainHeight = 0;
    qint64 prefsPositionGalleryTop = 0;
    qint64 prefsPositionGalleryLeft = 0;
    qint64 prefsPositionGalleryWidth = 0;
    qint64 prefsPositionGalleryHeight = 0;

    bool operator==(const StationSettings&) const = default;
};
