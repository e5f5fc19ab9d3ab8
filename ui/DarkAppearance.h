// Whether the desktop's appearance is dark, read once when the program starts.
//
// On a Linux desktop the answer is the desktop's colour-scheme setting ("prefer-dark"); where the
// desktop has none, the palette tells: light text on a darker window is a dark appearance. On
// macOS the palette follows the system appearance.
//
// Qt on Linux keeps its light palette whatever the desktop's scheme says, so a dark appearance brings
// its own dark palette: the labels the windows turn white then sit on dark backgrounds.
#pragma once

#include <QPalette>
#include <QString>
#include <optional>

class QWidget;

namespace appearance {

// The answer of the desktop's colour-scheme setting as the settings tool prints it
// ("'prefer-dark'", "'default'", "'prefer-light'"): dark, light, or none for any other text.
std::optional<bool> darkFromColorScheme(const QString& printed);

// Asks the desktop's settings tool for the colour scheme; none when there is no tool or no such
// setting.
std::optional<bool> desktopColorSchemeIsDark();

// Light text on a darker window.
bool paletteIsDark(const QPalette& palette);

// Light text on dark grey windows, fields and buttons; disabled text a middle grey.
QPalette darkPalette();

// Gives the application (which must exist) the Fusion style, which draws every control from the palette, and
// darkPalette(), unless its palette is dark already (a platform theme that follows the desktop).
void applyDarkAppearance();

// Gives every label of the window white text, as a window opening in the dark appearance does.
void whitenLabels(QWidget& window);

} // namespace appearance
