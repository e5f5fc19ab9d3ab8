// How the main window's opening hands a stored setting to its control.
//
// Setting a control raises its change handler as a user's change does (ControlValue), and that
// handler writes the value back into its setting and forwards it to the engine where it concerns
// signal processing; so after the opening every setting holds what its control shows. Pop-up menus
// and text fields raise their handler only on a real change: these raise it also when the stored
// value is what the control already shows (a fixed pop-up on its design row, a limit field left
// empty), so that every setting passes through its handler and the controls that depend on it
// follow.
#pragma once

#include <QString>
#include <cstdint>

class QComboBox;
class QLineEdit;

namespace stored_value {

// The stored row of a pop-up menu (popupRow), its handler raised also when it shows that row.
void setStoredRow(QComboBox* menu, std::int64_t stored);
// The text into a field, its handler raised also when it shows that text.
void setStoredText(QLineEdit* field, const QString& text);

// ---- The conversions of the stored values into the controls' values.
// A real number in its plain text form, one that reads back as the same number.
QString realAsText(double value);
// The same, but the empty text for 0 (the automatic skew and offset limits: 0 means none).
QString limitAsText(double value);
// A whole number in decimal digits, with a leading minus sign when negative.
QString integerAsText(std::int64_t value);
// A stored row of a pop-up menu: the row when the menu has it, else the menu's default, its first
// row (-1, no row, only for an empty menu).
int popupRow(std::int64_t stored, int rowCount);

} // namespace stored_value
