// The one way for program code to set a control's value, text or row.
//
// Setting a control raises its change handler as a user's change does, with the rules the window's
// handlers rely on:
//   - a check box's Action and a slider's ValueChanged run on every set, also when the new value
//     equals the old one;
//   - a pop-up menu's Change runs only when the selected row really changes;
//   - a text field's TextChange runs only when the text really changes;
//   - a toggle bevel button's Action runs only when its state really changes.
// Adding rows to a pop-up menu never selects one by itself (the window's menus keep "no row"
// until code or the user selects one); removing every row leaves none selected, which is a change
// of row when one was selected.
#pragma once

#include <QString>

class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace ControlValue {

void setChecked(QCheckBox* box, bool checked);
// A slider takes the value brought into its range.
void setValue(QAbstractSlider* slider, int value);
// Row -1 selects none.
void setRow(QComboBox* menu, int row);
void setText(QLineEdit* field, const QString& text);
// The down state of a bevel button: checked for a toggle button, pressed for a push button.
void setDown(QToolButton* button, bool down);
// Presses a push button: its Action runs as for a click.
void push(QAbstractButton* button);

void addRow(QComboBox* menu, const QString& text);
void removeAllRows(QComboBox* menu);

} // namespace ControlValue
