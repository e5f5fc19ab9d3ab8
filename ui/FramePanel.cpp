#include "ui/FramePanel.h"

#include "app/App.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

FramePanel::FramePanel(const FrameControls& controls) : controls_(controls) {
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
    App::instance()->settings().prefsInvertScrollWheelPolarity =
        controls_.InvertScrollWheelPolarityCheckBox->isChecked();
}
void FramePanel::HideTooltipsCheckBox_Open() {
    ControlValue::setChecked(controls_.HideTooltipsCheckBox, App::instance()->settings().prefsHideTooltips);
}
void FramePanel::HideTooltipsCheckBox_Action() {
    // Takes effect at the next tooltip.
    App::instance()->settings().prefsHideTooltips = controls_.HideTooltipsCheckBox->isChecked();
}
void FramePanel::LabelDebugInfo_Open() {
    // Nothing writes this label: it always shows nothing.
    controls_.LabelDebugInfo->setText(QString());
}

void FramePanel::openStoredSettings(const AppSettings& a) {
    ControlValue::setChecked(controls_.InvertScrollWheelPolarityCheckBox, a.prefsInvertScrollWheelPolarity);
}
