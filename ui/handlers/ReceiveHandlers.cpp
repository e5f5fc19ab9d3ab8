#include "ReceiveHandlers.h"

#include "ui/Window1.h"

void ReceiveHandlers::Timer1_Action() {}
void ReceiveHandlers::PauseDecodingCheckBox_Action() {}
void ReceiveHandlers::PauseDecodingCheckBox_MouseEnter() {
    showToolTipOf(window.PauseDecodingCheckBox);
}
void ReceiveHandlers::PauseDecodingCheckBox_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::AutoReceiveCheckBox_Action() {}
void ReceiveHandlers::AutoReceiveCheckBox_MouseEnter() {
    showToolTipOf(window.AutoReceiveCheckBox);
}
void ReceiveHandlers::AutoReceiveCheckBox_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::AutoModeCheckBox_Action() {}
void ReceiveHandlers::AutoModeCheckBox_MouseEnter() {
    showToolTipOf(window.AutoModeCheckBox);
}
void ReceiveHandlers::AutoModeCheckBox_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::SstvModePopupMenu_Change() {}
void ReceiveHandlers::SstvModePopupMenu_MouseEnter() {
    showToolTipOf(window.SstvModePopupMenu);
}
void ReceiveHandlers::SstvModePopupMenu_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::SstvStatusLabel_MouseEnter() {
    showToolTipOf(window.SstvStatusLabel);
}
void ReceiveHandlers::SstvStatusLabel_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::SpectrumCanvas_Paint(QPainter&, const QRegion&) {}
void ReceiveHandlers::SpectrumCanvas_MouseEnter() {
    showToolTipOf(window.SpectrumCanvas);
}
void ReceiveHandlers::SpectrumCanvas_MouseExit() {
    hideToolTip();
}
bool ReceiveHandlers::SpectrumCanvas_ContextualMenuAction(QAction&) {
    return false;
}
bool ReceiveHandlers::SpectrumCanvas_ConstructContextualMenu(QMenu&, int, int) {
    return false;
}
void ReceiveHandlers::StartDecodePushButton_Action() {}
void ReceiveHandlers::StartDecodePushButton_MouseEnter() {
    showToolTipOf(window.StartDecodePushButton);
}
void ReceiveHandlers::StartDecodePushButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::StopDecodePushButton_Action() {}
void ReceiveHandlers::StopDecodePushButton_MouseEnter() {
    showToolTipOf(window.StopDecodePushButton);
}
void ReceiveHandlers::StopDecodePushButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::SoundInputPopupMenu_Change() {}
void ReceiveHandlers::SoundInputPopupMenu_MouseEnter() {
    showToolTipOf(window.SoundInputPopupMenu);
}
void ReceiveHandlers::SoundInputPopupMenu_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::SoundOutputPopupMenu_Change() {}
void ReceiveHandlers::SoundOutputPopupMenu_MouseEnter() {
    showToolTipOf(window.SoundOutputPopupMenu);
}
void ReceiveHandlers::SoundOutputPopupMenu_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::ClearReceivedModesStatisticsPushButton_Action() {}
void ReceiveHandlers::ClearReceivedModesStatisticsPushButton_MouseEnter() {
    showToolTipOf(window.ClearReceivedModesStatisticsPushButton);
}
void ReceiveHandlers::ClearReceivedModesStatisticsPushButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::AdaptiveFilterBevelButton_Action() {}
void ReceiveHandlers::AdaptiveFilterBevelButton_MouseEnter() {
    showToolTipOf(window.AdaptiveFilterBevelButton);
}
void ReceiveHandlers::AdaptiveFilterBevelButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::VolumeProgressBar_MouseEnter() {
    showToolTipOf(window.VolumeProgressBar);
}
void ReceiveHandlers::VolumeProgressBar_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::InputGainSlider_ValueChanged() {}
bool ReceiveHandlers::InputGainSlider_MouseWheel(int, int, int, int) {
    return false;
}
void ReceiveHandlers::InputGainSlider_MouseEnter() {
    showToolTipOf(window.InputGainSlider);
}
void ReceiveHandlers::InputGainSlider_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::ThresholdSlider_ValueChanged() {}
bool ReceiveHandlers::ThresholdSlider_MouseWheel(int, int, int, int) {
    return false;
}
void ReceiveHandlers::ThresholdSlider_MouseEnter() {
    showToolTipOf(window.ThresholdSlider);
}
void ReceiveHandlers::ThresholdSlider_MouseExit() {
    hideToolTip();
}
bool ReceiveHandlers::Label2_MouseDown(int, int) {
    return false;
}
bool ReceiveHandlers::Label3_MouseDown(int, int) {
    return false;
}
void ReceiveHandlers::SkewSlider_ValueChanged() {}
bool ReceiveHandlers::SkewSlider_MouseWheel(int, int, int, int) {
    return false;
}
void ReceiveHandlers::SkewSlider_MouseEnter() {
    showToolTipOf(window.SkewSlider);
}
void ReceiveHandlers::SkewSlider_MouseExit() {
    hideToolTip();
}
bool ReceiveHandlers::Label4_MouseDown(int, int) {
    return false;
}
void ReceiveHandlers::OffsetSlider_ValueChanged() {}
bool ReceiveHandlers::OffsetSlider_MouseWheel(int, int, int, int) {
    return false;
}
void ReceiveHandlers::OffsetSlider_MouseEnter() {
    showToolTipOf(window.OffsetSlider);
}
void ReceiveHandlers::OffsetSlider_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::x20SkewBevelButton_Action() {}
void ReceiveHandlers::x20SkewBevelButton_MouseEnter() {
    showToolTipOf(window.x20SkewBevelButton);
}
void ReceiveHandlers::x20SkewBevelButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::ResetThresholdPushButton_Action() {}
bool ReceiveHandlers::ResetThresholdPushButton_ConstructContextualMenu(QMenu&, int, int) {
    return false;
}
bool ReceiveHandlers::ResetThresholdPushButton_ContextualMenuAction(QAction&) {
    return false;
}
void ReceiveHandlers::ResetThresholdPushButton_MouseEnter() {
    showToolTipOf(window.ResetThresholdPushButton);
}
void ReceiveHandlers::ResetSkewPushButton_Action() {}
void ReceiveHandlers::ResetSkewPushButton_MouseEnter() {
    showToolTipOf(window.ResetSkewPushButton);
}
void ReceiveHandlers::ResetSkewPushButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::ResetOffsetPushButton_Action() {}
void ReceiveHandlers::ResetOffsetPushButton_MouseEnter() {
    showToolTipOf(window.ResetOffsetPushButton);
}
void ReceiveHandlers::ResetOffsetPushButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::AutoOffsetCheckBox_Action() {}
void ReceiveHandlers::AutoOffsetCheckBox_MouseEnter() {
    showToolTipOf(window.AutoOffsetCheckBox);
}
void ReceiveHandlers::AutoOffsetCheckBox_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::HalfOffsetBevelButton_Action() {}
void ReceiveHandlers::HalfOffsetBevelButton_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::HalfOffsetBevelButton_MouseEnter() {
    showToolTipOf(window.HalfOffsetBevelButton);
}
void ReceiveHandlers::AutoSkewCheckBox_Action() {}
void ReceiveHandlers::AutoSkewCheckBox_MouseEnter() {
    showToolTipOf(window.AutoSkewCheckBox);
}
void ReceiveHandlers::AutoSkewCheckBox_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::OutputVolumeSlider_ValueChanged() {}
bool ReceiveHandlers::OutputVolumeSlider_MouseWheel(int, int, int, int) {
    return false;
}
void ReceiveHandlers::OutputVolumeSlider_MouseEnter() {
    showToolTipOf(window.OutputVolumeSlider);
}
void ReceiveHandlers::OutputVolumeSlider_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldMinAutoSkew_TextChange() {}
void ReceiveHandlers::TextFieldMinAutoSkew_MouseEnter() {
    showToolTipOf(window.TextFieldMinAutoSkew);
}
void ReceiveHandlers::TextFieldMinAutoSkew_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldMaxAutoSkew_TextChange() {}
void ReceiveHandlers::TextFieldMaxAutoSkew_MouseEnter() {
    showToolTipOf(window.TextFieldMaxAutoSkew);
}
void ReceiveHandlers::TextFieldMaxAutoSkew_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldMinAutoOffset_TextChange() {}
void ReceiveHandlers::TextFieldMinAutoOffset_MouseEnter() {
    showToolTipOf(window.TextFieldMinAutoOffset);
}
void ReceiveHandlers::TextFieldMinAutoOffset_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldMaxAutoOffset_TextChange() {}
void ReceiveHandlers::TextFieldMaxAutoOffset_MouseEnter() {
    showToolTipOf(window.TextFieldMaxAutoOffset);
}
void ReceiveHandlers::TextFieldMaxAutoOffset_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::CheckBoxResetSkewNewImage_Action() {}
void ReceiveHandlers::CheckBoxResetSkewNewImage_MouseEnter() {
    showToolTipOf(window.CheckBoxResetSkewNewImage);
}
void ReceiveHandlers::CheckBoxResetSkewNewImage_MouseExit() {
    hideToolTip();
}
bool ReceiveHandlers::Label19_MouseDown(int, int) {
    return false;
}
void ReceiveHandlers::OffsetMajorSlider_ValueChanged() {}
bool ReceiveHandlers::OffsetMajorSlider_MouseWheel(int, int, int, int) {
    return false;
}
void ReceiveHandlers::OffsetMajorSlider_MouseEnter() {
    showToolTipOf(window.OffsetMajorSlider);
}
void ReceiveHandlers::OffsetMajorSlider_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::BevelButtonGreyscale_Action() {}
void ReceiveHandlers::TextFieldMaxNoiseToSave_TextChange() {}
void ReceiveHandlers::TextFieldMaxNoiseToSave_MouseEnter() {
    showToolTipOf(window.TextFieldMaxNoiseToSave);
}
void ReceiveHandlers::TextFieldMaxNoiseToSave_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldNoiseToAbort_TextChange() {}
void ReceiveHandlers::TextFieldNoiseToAbort_MouseEnter() {
    showToolTipOf(window.TextFieldNoiseToAbort);
}
void ReceiveHandlers::TextFieldNoiseToAbort_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldPercentToCheck_TextChange() {}
void ReceiveHandlers::TextFieldPercentToCheck_MouseEnter() {
    showToolTipOf(window.TextFieldPercentToCheck);
}
void ReceiveHandlers::TextFieldPercentToCheck_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::TextFieldNoiseThreshold_TextChange() {}
void ReceiveHandlers::TextFieldNoiseThreshold_MouseEnter() {
    showToolTipOf(window.TextFieldNoiseThreshold);
}
void ReceiveHandlers::TextFieldNoiseThreshold_MouseExit() {
    hideToolTip();
}
void ReceiveHandlers::CheckBoxAppendNoiseToSavedFilename_Action() {}
void ReceiveHandlers::CheckBoxAppendNoiseToSavedFilename_MouseEnter() {
    showToolTipOf(window.CheckBoxAppendNoiseToSavedFilename);
}
void ReceiveHandlers::CheckBoxAppendNoiseToSavedFilename_MouseExit() {
    hideToolTip();
}

// Filled by the receive-control work; until then the opening's calls arrive and do nothing.
void ReceiveHandlers::ForceStartSoundInput() {}
void ReceiveHandlers::BuildSstvModesList() {}
void ReceiveHandlers::SetSstvMode(std::int64_t) {}
void ReceiveHandlers::SetAutoSkew(bool) {}
void ReceiveHandlers::SetAutoOffset(bool) {}
void ReceiveHandlers::SetThreshold(double) {}
void ReceiveHandlers::SetThresholdSlider(double) {}
void ReceiveHandlers::SetSkew(double) {}
void ReceiveHandlers::SetSkewSlider(double) {}
void ReceiveHandlers::SetOffset(double) {}
void ReceiveHandlers::SetOffsetSlider(double) {}
void ReceiveHandlers::SetDontDecodeModes() {}
void ReceiveHandlers::UpdateStatus() {}
