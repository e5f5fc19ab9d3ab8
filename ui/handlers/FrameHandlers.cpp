#include "FrameHandlers.h"

#include "app/App.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"

void FrameHandlers::InvertScrollWheelPolarityCheckBox_Action() {
    App::instance()->prefsInvertScrollWheelPolarity = window.InvertScrollWheelPolarityCheckBox->isChecked();
}
void FrameHandlers::HideTooltipsCheckBox_Open() {
    ControlValue::setChecked(window.HideTooltipsCheckBox, App::instance()->prefsHideTooltips);
}
void FrameHandlers::HideTooltipsCheckBox_Action() {
    // Takes effect at the next tooltip.
    App::instance()->prefsHideTooltips = window.HideTooltipsCheckBox->isChecked();
}
void FrameHandlers::LabelDebugInfo_Open() {
    // Nothing writes this label: it always shows nothing.
    window.LabelDebugInfo->setText(QString());
}
