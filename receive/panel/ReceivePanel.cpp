#include "receive/panel/ReceivePanel.h"

#include "app/App.h"
#include "app/core/DiagnosticLog.h"
#include "engine/SstvEngineApi.h"
#include "receive/ReceivedModes.h"
#include "receive/SoundInputRows.h"
#include "receive/panel/SliderWheel.h"
#include "widgets/EventWiring.h"

#include <QComboBox>
#include <QSlider>

ReceivePanel::ReceivePanel(const receive::ReceiveControls& controls, QWidget& window,
                           std::unique_ptr<receive::ReceiveNeighbours> neighbours)
    : context_(window, controls, std::move(neighbours)), tuning_(context_), decode_(context_),
      sound_(context_), status_(context_, tuning_, decode_), spectrum_(context_), poll_(context_, status_),
      setup_(context_), modes_(context_), audioFiles_(context_) {
    connectControls();
}

ReceivePanel::~ReceivePanel() = default;

void ReceivePanel::connectControls() {
    const receive::ReceiveControls& c = context_.controls;
    wire(c.PauseDecodingCheckBox).action(*this, &ReceivePanel::PauseDecodingCheckBox_Action);
    wire(c.AutoReceiveCheckBox).action(*this, &ReceivePanel::AutoReceiveCheckBox_Action);
    wire(c.AutoModeCheckBox).action(*this, &ReceivePanel::AutoModeCheckBox_Action);
    wire(c.SstvModePopupMenu).change(*this, &ReceivePanel::SstvModePopupMenu_Change);
    wire(c.SpectrumCanvas)
        .paint(*this, &ReceivePanel::SpectrumCanvas_Paint)
        .contextualMenuAction(*this, &ReceivePanel::SpectrumCanvas_ContextualMenuAction)
        .constructContextualMenu(*this, &ReceivePanel::SpectrumCanvas_ConstructContextualMenu);
    wire(c.StartDecodePushButton).action(*this, &ReceivePanel::StartDecodePushButton_Action);
    wire(c.StopDecodePushButton).action(*this, &ReceivePanel::StopDecodePushButton_Action);
    wire(c.SoundInputPopupMenu).change(*this, &ReceivePanel::SoundInputPopupMenu_Change);
    wire(c.SoundOutputPopupMenu).change(*this, &ReceivePanel::SoundOutputPopupMenu_Change);
    wire(c.ClearReceivedModesStatisticsPushButton)
        .action(*this, &ReceivePanel::ClearReceivedModesStatisticsPushButton_Action);
    wire(c.AdaptiveFilterBevelButton).action(*this, &ReceivePanel::AdaptiveFilterBevelButton_Action);
    wire(c.InputGainSlider)
        .valueChanged(*this, &ReceivePanel::InputGainSlider_ValueChanged)
        .mouseWheel(*this, &ReceivePanel::InputGainSlider_MouseWheel);
    wire(c.ThresholdSlider)
        .valueChanged(*this, &ReceivePanel::ThresholdSlider_ValueChanged)
        .mouseWheel(*this, &ReceivePanel::ThresholdSlider_MouseWheel);
    wire(c.Label2).mouseDown(*this, &ReceivePanel::Label2_MouseDown);
    wire(c.Label3).mouseDown(*this, &ReceivePanel::Label3_MouseDown);
    wire(c.SkewSlider)
        .valueChanged(*this, &ReceivePanel::SkewSlider_ValueChanged)
        .mouseWheel(*this, &ReceivePanel::SkewSlider_MouseWheel);
    wire(c.Label4).mouseDown(*this, &ReceivePanel::Label4_MouseDown);
    wire(c.OffsetSlider)
        .valueChanged(*this, &ReceivePanel::OffsetSlider_ValueChanged)
        .mouseWheel(*this, &ReceivePanel::OffsetSlider_MouseWheel);
    wire(c.x20SkewBevelButton).action(*this, &ReceivePanel::x20SkewBevelButton_Action);
    wire(c.ResetThresholdPushButton)
        .action(*this, &ReceivePanel::ResetThresholdPushButton_Action)
        .constructContextualMenu(*this, &ReceivePanel::ResetThresholdPushButton_ConstructContextualMenu)
        .contextualMenuAction(*this, &ReceivePanel::ResetThresholdPushButton_ContextualMenuAction);
    wire(c.ResetSkewPushButton).action(*this, &ReceivePanel::ResetSkewPushButton_Action);
    wire(c.ResetOffsetPushButton).action(*this, &ReceivePanel::ResetOffsetPushButton_Action);
    wire(c.AutoOffsetCheckBox).action(*this, &ReceivePanel::AutoOffsetCheckBox_Action);
    wire(c.HalfOffsetBevelButton).action(*this, &ReceivePanel::HalfOffsetBevelButton_Action);
    wire(c.AutoSkewCheckBox).action(*this, &ReceivePanel::AutoSkewCheckBox_Action);
    wire(c.OutputVolumeSlider)
        .valueChanged(*this, &ReceivePanel::OutputVolumeSlider_ValueChanged)
        .mouseWheel(*this, &ReceivePanel::OutputVolumeSlider_MouseWheel);
    wire(c.TextFieldMinAutoSkew).textChange(*this, &ReceivePanel::TextFieldMinAutoSkew_TextChange);
    wire(c.TextFieldMaxAutoSkew).textChange(*this, &ReceivePanel::TextFieldMaxAutoSkew_TextChange);
    wire(c.TextFieldMinAutoOffset).textChange(*this, &ReceivePanel::TextFieldMinAutoOffset_TextChange);
    wire(c.TextFieldMaxAutoOffset).textChange(*this, &ReceivePanel::TextFieldMaxAutoOffset_TextChange);
    wire(c.CheckBoxResetSkewNewImage).action(*this, &ReceivePanel::CheckBoxResetSkewNewImage_Action);
    wire(c.Label19).mouseDown(*this, &ReceivePanel::Label19_MouseDown);
    wire(c.OffsetMajorSlider)
        .valueChanged(*this, &ReceivePanel::OffsetMajorSlider_ValueChanged)
        .mouseWheel(*this, &ReceivePanel::OffsetMajorSlider_MouseWheel);
    wire(c.BevelButtonGreyscale).action(*this, &ReceivePanel::BevelButtonGreyscale_Action);
    wire(c.TextFieldMaxNoiseToSave).textChange(*this, &ReceivePanel::TextFieldMaxNoiseToSave_TextChange);
    wire(c.TextFieldNoiseToAbort).textChange(*this, &ReceivePanel::TextFieldNoiseToAbort_TextChange);
    wire(c.TextFieldPercentToCheck).textChange(*this, &ReceivePanel::TextFieldPercentToCheck_TextChange);
    wire(c.TextFieldNoiseThreshold).textChange(*this, &ReceivePanel::TextFieldNoiseThreshold_TextChange);
    wire(c.CheckBoxAppendNoiseToSavedFilename)
        .action(*this, &ReceivePanel::CheckBoxAppendNoiseToSavedFilename_Action);
}

bool ReceivePanel::pollEngine() {
    return poll_.tick();
}

void ReceivePanel::close() {
    WriteToSyslogWindow(QStringLiteral("CloseUdpAudioListener"));
    context_.engine().CloseUdpAudioListener();
    if (receive::isStreamingRow(context_.controls.SoundInputPopupMenu->currentText())) {
        context_.neighbours().SendSdrDxMessage(context_.state.vrxChString + QStringLiteral("staud:0"));
    }
}
void ReceivePanel::PauseDecodingCheckBox_Action() {
    decode_.pauseBoxChanged();
}
void ReceivePanel::AutoReceiveCheckBox_Action() {
    decode_.autoReceiveBoxChanged();
}
void ReceivePanel::AutoModeCheckBox_Action() {
    decode_.autoModeBoxChanged();
}
void ReceivePanel::SstvModePopupMenu_Change() {
    decode_.modeMenuChanged();
}
void ReceivePanel::SpectrumCanvas_Paint(QPainter& g, const QRegion&) {
    spectrum_.paint(g);
}
bool ReceivePanel::SpectrumCanvas_ContextualMenuAction(QAction& item) {
    return spectrum_.colourChosen(item);
}
bool ReceivePanel::SpectrumCanvas_ConstructContextualMenu(QMenu& base, int, int) {
    return spectrum_.constructColourMenu(base);
}
void ReceivePanel::StartDecodePushButton_Action() {
    decode_.startPressed();
}
void ReceivePanel::StopDecodePushButton_Action() {
    decode_.stopPressed();
}
void ReceivePanel::SoundInputPopupMenu_Change() {
    sound_.SetSoundInputDevice();
}
void ReceivePanel::SoundOutputPopupMenu_Change() {
    sound_.SetSoundOutputDevice();
}
void ReceivePanel::ClearReceivedModesStatisticsPushButton_Action() {
    context_.app().receivedModesDict.clear();
}
void ReceivePanel::AdaptiveFilterBevelButton_Action() {
    setup_.adaptiveFilterPressed();
}
void ReceivePanel::InputGainSlider_ValueChanged() {
    sound_.inputGainChanged();
}
bool ReceivePanel::InputGainSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, context_.controls.InputGainSlider, deltaY);
}
void ReceivePanel::ThresholdSlider_ValueChanged() {
    tuning_.thresholdChanged();
}
bool ReceivePanel::ThresholdSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, context_.controls.ThresholdSlider, deltaY);
}
bool ReceivePanel::Label2_MouseDown(int, int) {
    tuning_.labelClicked(context_.controls.ThresholdSlider);
    return false;
}
bool ReceivePanel::Label3_MouseDown(int, int) {
    tuning_.labelClicked(context_.controls.SkewSlider);
    return false;
}
void ReceivePanel::SkewSlider_ValueChanged() {
    tuning_.skewChanged();
}
bool ReceivePanel::SkewSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, context_.controls.SkewSlider, deltaY);
}
bool ReceivePanel::Label4_MouseDown(int, int) {
    tuning_.labelClicked(context_.controls.OffsetSlider);
    return false;
}
void ReceivePanel::OffsetSlider_ValueChanged() {
    tuning_.offsetChanged();
}
bool ReceivePanel::OffsetSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, context_.controls.OffsetSlider, deltaY);
}
void ReceivePanel::x20SkewBevelButton_Action() {
    tuning_.x20Toggled();
}
void ReceivePanel::ResetThresholdPushButton_Action() {
    tuning_.resetThreshold();
}
bool ReceivePanel::ResetThresholdPushButton_ConstructContextualMenu(QMenu& base, int, int) {
    return tuning_.constructThresholdMenu(base);
}
bool ReceivePanel::ResetThresholdPushButton_ContextualMenuAction(QAction& item) {
    tuning_.thresholdMenuChosen(item);
    return false;
}
void ReceivePanel::ResetSkewPushButton_Action() {
    tuning_.resetSkew();
}
void ReceivePanel::ResetOffsetPushButton_Action() {
    tuning_.resetOffset();
}
void ReceivePanel::AutoOffsetCheckBox_Action() {
    tuning_.autoOffsetBoxChanged();
}
void ReceivePanel::HalfOffsetBevelButton_Action() {
    tuning_.halfOffsetPressed();
}
void ReceivePanel::AutoSkewCheckBox_Action() {
    tuning_.autoSkewBoxChanged();
}
void ReceivePanel::OutputVolumeSlider_ValueChanged() {
    sound_.outputVolumeChanged();
}
bool ReceivePanel::OutputVolumeSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, context_.controls.OutputVolumeSlider, deltaY);
}
void ReceivePanel::TextFieldMinAutoSkew_TextChange() {
    setup_.minAutoSkewChanged();
}
void ReceivePanel::TextFieldMaxAutoSkew_TextChange() {
    setup_.maxAutoSkewChanged();
}
void ReceivePanel::TextFieldMinAutoOffset_TextChange() {
    setup_.minAutoOffsetChanged();
}
void ReceivePanel::TextFieldMaxAutoOffset_TextChange() {
    setup_.maxAutoOffsetChanged();
}
void ReceivePanel::CheckBoxResetSkewNewImage_Action() {
    setup_.resetSkewBoxChanged();
}
bool ReceivePanel::Label19_MouseDown(int, int) {
    tuning_.labelClicked(context_.controls.OffsetMajorSlider);
    return false;
}
void ReceivePanel::OffsetMajorSlider_ValueChanged() {
    tuning_.offsetChanged();
}
bool ReceivePanel::OffsetMajorSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, context_.controls.OffsetMajorSlider, deltaY);
}
void ReceivePanel::BevelButtonGreyscale_Action() {
    setup_.greyscalePressed();
}
void ReceivePanel::TextFieldMaxNoiseToSave_TextChange() {
    setup_.maxNoiseToSaveChanged();
}
void ReceivePanel::TextFieldNoiseToAbort_TextChange() {
    setup_.noiseToAbortChanged();
}
void ReceivePanel::TextFieldPercentToCheck_TextChange() {
    setup_.percentToCheckChanged();
}
void ReceivePanel::TextFieldNoiseThreshold_TextChange() {
    setup_.noiseThresholdChanged();
}
void ReceivePanel::CheckBoxAppendNoiseToSavedFilename_Action() {
    setup_.appendNoiseBoxChanged();
}

void ReceivePanel::ForceStartSoundInput() {
    sound_.ForceStartSoundInput();
}
void ReceivePanel::BuildSstvModesList() {
    decode_.BuildSstvModesList();
}
void ReceivePanel::SetSstvMode(std::int64_t row) {
    decode_.SetSstvMode(row);
}
void ReceivePanel::SetAutoSkew(bool on) {
    tuning_.SetAutoSkew(on);
}
void ReceivePanel::SetAutoOffset(bool on) {
    tuning_.SetAutoOffset(on);
}
void ReceivePanel::SetThreshold(double value) {
    tuning_.SetThreshold(value);
}
void ReceivePanel::SetThresholdSlider(double value) {
    tuning_.SetThresholdSlider(value);
}
void ReceivePanel::SetSkew(double value) {
    tuning_.SetSkew(value);
}
void ReceivePanel::SetSkewSlider(double value) {
    tuning_.SetSkewSlider(value);
}
void ReceivePanel::SetOffset(double value) {
    tuning_.SetOffset(value);
}
void ReceivePanel::SetOffsetSlider(double value) {
    tuning_.SetOffsetSlider(value);
}
void ReceivePanel::SetDontDecodeModes() {
    modes_.SetDontDecodeModes();
}
bool ReceivePanel::DoWeDetectThisMode(std::int64_t visCode) const {
    return modes_.DoWeDetectThisMode(visCode);
}
void ReceivePanel::SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                         std::int64_t noiseThreshold) {
    setup_.SetNoiseRejectionInfo(noiseToAbort, percentToCheck, noiseThreshold);
}
void ReceivePanel::SetAdpativeFiltering(bool on) {
    setup_.SetAdpativeFiltering(on);
}
void ReceivePanel::UpdateStatus() {
    status_.UpdateStatus();
}
void ReceivePanel::SetSoundInputDevice() {
    sound_.SetSoundInputDevice();
}
void ReceivePanel::SetSoundOutputDevice() {
    sound_.SetSoundOutputDevice();
}
void ReceivePanel::SetInputGainLevel(double gain) {
    sound_.SetInputGainLevel(gain);
}
void ReceivePanel::SetOutputVolume(double volume) {
    sound_.SetOutputVolume(volume);
}
void ReceivePanel::StartDecode() {
    decode_.StartDecode();
}
void ReceivePanel::StopDecode() {
    decode_.StopDecode();
}
void ReceivePanel::SetSstvState(std::int64_t state) {
    decode_.SetSstvState(state);
}
void ReceivePanel::SetAutoMode(bool on) {
    decode_.SetAutoMode(on);
}
void ReceivePanel::SetAutoReceive(bool on) {
    decode_.SetAutoReceive(on);
}
void ReceivePanel::SetDecodingOnOff(bool on) {
    decode_.SetDecodingOnOff(on);
}
void ReceivePanel::UpdateReceivedModesStatistics(std::int64_t visCode) {
    receive::countReceivedImage(context_.app().receivedModesDict, visCode);
}
bool ReceivePanel::_EditStartImageReceive_Action() {
    return decode_.editStartImageReceive();
}
bool ReceivePanel::_EditAbortImageReceive_Action() {
    return decode_.editAbortImageReceive();
}
bool ReceivePanel::_EditPreviousMode_Action(std::int64_t) {
    return modes_.previousMode();
}
bool ReceivePanel::_EditNextMode_Action(std::int64_t) {
    return modes_.nextMode();
}
bool ReceivePanel::_EditPreviousModeAll_Action() {
    return modes_.previousModeAll();
}
bool ReceivePanel::_EditNextModeAll_Action() {
    return modes_.nextModeAll();
}
bool ReceivePanel::_FileDecodeAudioFile_Action() {
    return audioFiles_._FileDecodeAudioFile_Action();
}
bool ReceivePanel::_FileDecodeAudioFileWithAutoStart_Action() {
    return audioFiles_._FileDecodeAudioFileWithAutoStart_Action();
}
void ReceivePanel::DecodeAudioFile(const QString& file, std::int64_t mode) {
    audioFiles_.DecodeAudioFile(file, mode);
}
void ReceivePanel::DoAutoStartFIle(const QString& file) {
    audioFiles_.DoAutoStartFIle(file);
}
QString ReceivePanel::ConvertFromMp3ToWave(const QString& file) {
    return audioFiles_.ConvertFromMp3ToWave(file);
}
