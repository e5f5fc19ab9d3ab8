// The one font of the station's windows: the system font at 12 pixels.
//
// The main window's captions were sized for a narrow 13-point system font. The usual Linux
// system fonts are wider, and from 13 pixels on some captions no longer fit their controls
// ("±Line", "VIS Quality:", "Auto Adjust"); at 12 pixels every caption fits. The size is set in
// pixels, the unit of the layout itself, so a desktop's font scaling cannot make captions clip.
// On macOS the system font is the one the layout was made for and stays as it is.
#pragma once

class QFont;

// The system font given, at the station's size.
QFont stationSystemFont(const QFont& systemFont);

// Makes the station's font the application's font; call once at start, before any window.
void applyStationSystemFont();
