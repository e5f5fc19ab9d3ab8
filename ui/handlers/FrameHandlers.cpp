#include "FrameHandlers.h"

#include "ui/Window1.h"

void FrameHandlers::InvertScrollWheelPolarityCheckBox_Action() {}
void FrameHandlers::InvertScrollWheelPolarityCheckBox_MouseEnter() {
    showToolTipOf(window.InvertScrollWheelPolarityCheckBox);
}
void FrameHandlers::InvertScrollWheelPolarityCheckBox_MouseExit() {
    hideToolTip();
}
void FrameHandlers::HideTooltipsCheckBox_Open() {}
void FrameHandlers::HideTooltipsCheckBox_Action() {}
void FrameHandlers::HideTooltipsCheckBox_MouseEnter() {
    showToolTipOf(window.HideTooltipsCheckBox);
}
void FrameHandlers::HideTooltipsCheckBox_MouseExit() {
    hideToolTip();
}
void FrameHandlers::LabelDebugInfo_Open() {}
