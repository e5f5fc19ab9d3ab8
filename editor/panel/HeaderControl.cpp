/*
 * Keeps the header row's controls and the editor settings in step. The open handlers copy a
 * setting into its control; the action and text handlers copy the control into its setting and ask
 * the canvas for a paint. The two colours have no control value of their own: the settings alone
 * hold them, and the swatches paint from there. current and apply move all five values out and in
 * as one HeaderSettings.
 */
#include "editor/panel/HeaderControl.h"

#include "common/EditorSettings.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>

namespace editor {

// The three arguments are kept by reference, so the controls, the settings and the dialogs pointer
// must outlive this object.
HeaderControl::HeaderControl(const EditorControls& controls, EditorSettings& settings,
                             const std::unique_ptr<EditorDialogs>& dialogs)
    : c_(controls), settings_(settings), dialogs_(dialogs) {
    wire(c_.SendHeaderCheckBox)
        .action(*this, &HeaderControl::SendHeaderCheckBox_Action)
        .open(*this, &HeaderControl::SendHeaderCheckBox_Open);
    wire(c_.headerColorCanvas)
        .mouseDown(*this, &HeaderControl::headerColorCanvas_MouseDown)
        .paint(*this, &HeaderControl::headerColorCanvas_Paint);
    wire(c_.headerTextColorCanvas)
        .mouseDown(*this, &HeaderControl::headerTextColorCanvas_MouseDown)
        .paint(*this, &HeaderControl::headerTextColorCanvas_Paint);
    wire(c_.headerGradientCheckBox)
        .action(*this, &HeaderControl::headerGradientCheckBox_Action)
        .open(*this, &HeaderControl::headerGradientCheckBox_Open);
    wire(c_.headerTextTextField)
        .textChange(*this, &HeaderControl::headerTextTextField_TextChange)
        .open(*this, &HeaderControl::headerTextTextField_Open);
}

// The values are matched to the fields by position. Both colours are QColor, so exchanging them
// would still compile and would swap the bar's colour with its text's.
HeaderSettings HeaderControl::current() const {
    return HeaderSettings{c_.SendHeaderCheckBox->isChecked(), settings_.prefsHeaderColor,
                          c_.headerGradientCheckBox->isChecked(), c_.headerTextTextField->text(),
                          settings_.prefsHeaderTextColor};
}

void HeaderControl::apply(const HeaderSettings& header) {
    ControlValue::setChecked(c_.SendHeaderCheckBox, header.on);
    settings_.prefsHeaderColor = header.colour;
    ControlValue::setChecked(c_.headerGradientCheckBox, header.gradient);
    ControlValue::setText(c_.headerTextTextField, header.text);
    settings_.prefsHeaderTextColor = header.textColour;
    // The swatches' paint handlers read the settings, so these calls have to follow the two colour
    // assignments.
    c_.headerColorCanvas->repaint();
    c_.headerTextColorCanvas->repaint();
}

void HeaderControl::SendHeaderCheckBox_Action() {
    settings_.prefsTransmitHeader = c_.SendHeaderCheckBox->isChecked();
    c_.EditCanvas->update();
}

void HeaderControl::SendHeaderCheckBox_Open() {
    ControlValue::setChecked(c_.SendHeaderCheckBox, settings_.prefsTransmitHeader);
}

// The setting goes in by reference, so chooseColour writes a confirmed colour straight into it.
bool HeaderControl::headerColorCanvas_MouseDown(int, int) {
    chooseColour(settings_.prefsHeaderColor, c_.headerColorCanvas);
    return false;
}

// The whole swatch is filled whatever region is asked for, with the colour the setting holds at
// that moment.
void HeaderControl::headerColorCanvas_Paint(QPainter& g, const QRegion&) {
    g.fillRect(c_.headerColorCanvas->rect(), settings_.prefsHeaderColor);
}

bool HeaderControl::headerTextColorCanvas_MouseDown(int, int) {
    chooseColour(settings_.prefsHeaderTextColor, c_.headerTextColorCanvas);
    return false;
}

void HeaderControl::headerTextColorCanvas_Paint(QPainter& g, const QRegion&) {
    g.fillRect(c_.headerTextColorCanvas->rect(), settings_.prefsHeaderTextColor);
}

void HeaderControl::headerGradientCheckBox_Action() {
    settings_.prefsTransmitHeaderGradient = c_.headerGradientCheckBox->isChecked();
    c_.EditCanvas->update();
}

void HeaderControl::headerGradientCheckBox_Open() {
    ControlValue::setChecked(c_.headerGradientCheckBox, settings_.prefsTransmitHeaderGradient);
}

// This runs while the user types, not at the end of editing. update lets several quick changes
// share one paint of the canvas.
void HeaderControl::headerTextTextField_TextChange() {
    settings_.prefsHeaderText = c_.headerTextTextField->text();
    c_.EditCanvas->update();
}

void HeaderControl::headerTextTextField_Open() {
    ControlValue::setText(c_.headerTextTextField, settings_.prefsHeaderText);
}

// The dialog starts from the present colour. On cancel the optional is empty, so the setting and
// the canvas stay untouched.
void HeaderControl::chooseColour(QColor& setting, QWidget* swatch) {
    if (const std::optional<QColor> chosen =
            dialogs_->chooseColour(setting, QStringLiteral("Select color"))) {
        setting = *chosen;
        c_.EditCanvas->repaint();
    }
    swatch->repaint();
}

} // namespace editor
