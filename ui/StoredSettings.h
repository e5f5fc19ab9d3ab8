// The stored settings the main window's opening hands to its controls and, for a few, straight to
// the engine: one row per setting, applied in row order in groups at fixed steps of the opening.
//
// Setting a control raises its change handler as a user's change does (ControlValue), and that
// handler writes the value back into its setting and forwards it to the engine where it concerns
// signal processing; so after the opening every setting holds what its control shows.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class App;
class Window1;

namespace stored_settings {

struct Row {
    int number;          // 1 to 40
    const char* setting; // the setting's name
    std::function<void(Window1&, App&)> apply;
};

// Every row, in row order.
const std::vector<Row>& rows();

// Applies rows first to last (both included).
void applyRows(Window1& window, App& app, int first, int last);

// ---- The conversions of the table.
// A real number in its plain text form, one that reads back as the same number.
QString realAsText(double value);
// The same, but the empty text for 0 (the automatic skew and offset limits: 0 means none).
QString limitAsText(double value);
// A whole number in decimal digits, with a leading minus sign when negative.
QString integerAsText(std::int64_t value);
// The output volume (0 to 1) as the volume slider's position: x 1000, fraction dropped.
int outputVolumeSliderValue(double volume);
// The pause before the CW call sign (seconds) as the delay slider's position: x 10 - 1, fraction
// dropped.
int callDelaySliderValue(double seconds);
// A stored row of a pop-up menu: the row when the menu has it, else the menu's default, its first
// row (-1, no row, only for an empty menu).
int popupRow(std::int64_t stored, int rowCount);

} // namespace stored_settings
