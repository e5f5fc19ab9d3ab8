/*
 * Ties three Setup page controls to their handlers and moves two switches between check boxes and
 * the shared settings. Wiring happens in the constructor, and the settings are held by reference,
 * so they must outlive the panel. The tooltip box takes its stored value in its open handler,
 * whereas the wheel box gets it from openStoredSettings.
 */
#include "ui/FramePanel.h"

#include "common/StationSettings.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

FramePanel::FramePanel(const FrameControls& controls, StationSettings& settings)
    : controls_(controls), settings_(settings) {
    connectControls();
}

void FramePanel::connectControls() {
    const FrameControls& c = controls_;
    wire(c.InvertScrollWheelPolarityCheckBox)
        .action(*this, &FramePanel::InvertScrollWheelPolarityCheckBox_Action);
    wire(c.HideTooltipsCheckBox)
        .open(*this, &FramePanel::HideTooltipsCheckBox_Open)
        .action(*this, &FramePanel::HideTooltipsCheckBox_Action);
    wire(c.LabelDebugInfo).open(*this, &FramePanel::LabelDebugInfo_Open);
}

void FramePanel::InvertScrollWheelPolarityCheckBox_Action() {
    settings_.prefsInvertScrollWheelPolarity = controls_.InvertScrollWheelPolarityCheckBox->isChecked();
}
void FramePanel::HideTooltipsCheckBox_Open() {
    // Reads the setting when the open event is raised, so the stored value must be loaded by then.
    ControlValue::setChecked(controls_.HideTooltipsCheckBox, settings_.prefsHideTooltips);
}
void FramePanel::HideTooltipsCheckBox_Action() {
    // Takes effect at the next tooltip.
    settings_.prefsHideTooltips = controls_.HideTooltipsCheckBox->isChecked();
}
void FramePanel::LabelDebugInfo_Open() {
    // Nothing writes this label: it always shows nothing.
    controls_.LabelDebugInfo->setText(QString());
}

void FramePanel::openStoredSettings(const StationSettings& a) {
    // The value comes from the argument, not from settings_; the action handler is what writes
    // settings_.
    ControlValue::setChecked(controls_.InvertScrollWheelPolarityCheckBox, a.prefsInvertScrollWheelPolarity);
}
