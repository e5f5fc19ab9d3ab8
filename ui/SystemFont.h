// The one font of the station's windows: the system font at 11 pixels.
//
// The main window's captions were sized for a narrow 13-point system font. The usual Linux
// system fonts are wider: from 13 pixels on many captions no longer fit their controls, and at 12
// pixels some fit with no room to spare ("Auto Save", "Save Image", "Auto Adjust"), so a slightly
// different rendering of the font clips them. At 11 pixels every caption fits with a few pixels
// left. The size is set in pixels, the unit of the layout itself, so a desktop's font scaling
// cannot make captions clip. On macOS the system font is the one the layout was made for and
// stays as it is.
#pragma once

class QFont;

// The system font given, at the station's size.
QFont stationSystemFont(const QFont& systemFont);

// Makes the station's font the application's font; call once at start, before any window.
void applyStationSystemFont();
