// Whether the desktop's appearance is dark, read once when the program starts.
//
// On a Linux desktop the answer is the desktop's colour-scheme setting ("prefer-dark"); where the
// desktop has none, the palette tells: light text on a darker window is a dark appearance. On
// macOS the palette follows the system appearance.
#pragma once

#include <QPalette>
#include <QString>
#include <optional>

namespace appearance {

// The answer of the desktop's colour-scheme setting as the settings tool prints it
// ("'prefer-dark'", "'default'", "'prefer-light'"): dark, light, or none for any other text.
std::optional<bool> darkFromColorScheme(const QString& printed);

// Asks the desktop's settings tool for the colour scheme; none when there is no tool or no such
// setting.
std::optional<bool> desktopColorSchemeIsDark();

// Light text on a darker window.
bool paletteIsDark(const QPalette& palette);

} // namespace appearance
