/*
 * Routes the receive side's control events and the calls of other subsystems to the objects this
 * class holds, one each for tuning, decoding, sound devices, status, spectrum, polling, setup,
 * mode selection and audio files. A control's event and the public setter for the same quantity
 * end in the same object: ThresholdSlider_ValueChanged() and SetThreshold(), for example, both
 * reach tuning_. The held objects are all built on one context_, which also leads to the
 * application object and its received-mode counts. Little is decided here beyond which slider a
 * label or wheel event belongs to and which boolean some events return.
 */
#include "ReceiveHandlers.h"

#include "app/App.h"
#include "receive/ReceivedModes.h"
#include "receive/controls/SliderWheel.h"
#include "ui/Window1.h"

// Members are constructed in the order the class declares them, whatever the order of this list.
// context_ has to come first because every other member is given it; tuning_ and decode_ must
// precede status_, and status_ must precede poll_. Moving a declaration ahead of something it is
// passed would hand it an object that does not exist yet.
ReceiveHandlers::ReceiveHandlers(Window1& window)
    : WindowHandlers(window), context_(window), tuning_(context_), decode_(context_), sound_(context_),
      status_(context_, tuning_, decode_), spectrum_(context_), poll_(context_, status_), setup_(context_),
      modes_(context_), audioFiles_(context_) {}

// Members are destroyed in reverse order, audioFiles_ first and context_ last, so the shared
// context outlives the objects built on it.
ReceiveHandlers::~ReceiveHandlers() = default;

// poll_ was given status_ at construction, so a tick works with the same status display that
// UpdateStatus() refreshes.
void ReceiveHandlers::Timer1_Action() {
    poll_.tick();
}
void ReceiveHandlers::PauseDecodingCheckBox_Action() {
    decode_.pauseBoxChanged();
}
void ReceiveHandlers::AutoReceiveCheckBox_Action() {
    decode_.autoReceiveBoxChanged();
}
void ReceiveHandlers::AutoModeCheckBox_Action() {
    decode_.autoModeBoxChanged();
}
void ReceiveHandlers::SstvModePopupMenu_Change() {
    decode_.modeMenuChanged();
}
// The region to repaint is dropped, so spectrum_ is not told which part of the canvas needs
// drawing.
void ReceiveHandlers::SpectrumCanvas_Paint(QPainter& g, const QRegion&) {
    spectrum_.paint(g);
}
// The result is spectrum_'s own answer, unlike the threshold button's menu handler, which returns
// false for any item.
bool ReceiveHandlers::SpectrumCanvas_ContextualMenuAction(QAction& item) {
    return spectrum_.colourChosen(item);
}
bool ReceiveHandlers::SpectrumCanvas_ConstructContextualMenu(QMenu& base, int, int) {
    return spectrum_.constructColourMenu(base);
}
void ReceiveHandlers::StartDecodePushButton_Action() {
    decode_.startPressed();
}
void ReceiveHandlers::StopDecodePushButton_Action() {
    decode_.stopPressed();
}
// Runs the same method as the public SetSoundInputDevice(), so a choice in the menu and a call
// from another subsystem take one path.
void ReceiveHandlers::SoundInputPopupMenu_Change() {
    sound_.SetSoundInputDevice();
}
void ReceiveHandlers::SoundOutputPopupMenu_Change() {
    sound_.SetSoundOutputDevice();
}
// Empties the dictionary that UpdateReceivedModesStatistics() counts into, so the next picture
// received starts the counts afresh. It is the application's dictionary, not a copy kept here.
void ReceiveHandlers::ClearReceivedModesStatisticsPushButton_Action() {
    context_.app().receivedModesDict.clear();
}
void ReceiveHandlers::AdaptiveFilterBevelButton_Action() {
    setup_.adaptiveFilterPressed();
}
void ReceiveHandlers::InputGainSlider_ValueChanged() {
    sound_.inputGainChanged();
}
// Only the vertical wheel movement is used; pointer position and horizontal movement are ignored.
// The six slider wheel handlers share this helper and differ only in the slider they name.
bool ReceiveHandlers::InputGainSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, window.InputGainSlider, deltaY);
}
void ReceiveHandlers::ThresholdSlider_ValueChanged() {
    tuning_.thresholdChanged();
}
bool ReceiveHandlers::ThresholdSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, window.ThresholdSlider, deltaY);
}
// The labels' names do not show their sliders, so these handlers are where the pairing is set:
// Label2 with threshold, Label3 with skew, Label4 with offset and Label19 with the major offset.
// Each returns false whatever labelClicked() did.
bool ReceiveHandlers::Label2_MouseDown(int, int) {
    tuning_.labelClicked(window.ThresholdSlider);
    return false;
}
bool ReceiveHandlers::Label3_MouseDown(int, int) {
    tuning_.labelClicked(window.SkewSlider);
    return false;
}
void ReceiveHandlers::SkewSlider_ValueChanged() {
    tuning_.skewChanged();
}
bool ReceiveHandlers::SkewSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, window.SkewSlider, deltaY);
}
bool ReceiveHandlers::Label4_MouseDown(int, int) {
    tuning_.labelClicked(window.OffsetSlider);
    return false;
}
// OffsetMajorSlider_ValueChanged() calls the same method, and no argument says which of the two
// sliders moved.
void ReceiveHandlers::OffsetSlider_ValueChanged() {
    tuning_.offsetChanged();
}
bool ReceiveHandlers::OffsetSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, window.OffsetSlider, deltaY);
}
void ReceiveHandlers::x20SkewBevelButton_Action() {
    tuning_.x20Toggled();
}
void ReceiveHandlers::ResetThresholdPushButton_Action() {
    tuning_.resetThreshold();
}
bool ReceiveHandlers::ResetThresholdPushButton_ConstructContextualMenu(QMenu& base, int, int) {
    return tuning_.constructThresholdMenu(base);
}
// The result is false for every item, including one that thresholdMenuChosen() acted on.
bool ReceiveHandlers::ResetThresholdPushButton_ContextualMenuAction(QAction& item) {
    tuning_.thresholdMenuChosen(item);
    return false;
}
void ReceiveHandlers::ResetSkewPushButton_Action() {
    tuning_.resetSkew();
}
void ReceiveHandlers::ResetOffsetPushButton_Action() {
    tuning_.resetOffset();
}
void ReceiveHandlers::AutoOffsetCheckBox_Action() {
    tuning_.autoOffsetBoxChanged();
}
void ReceiveHandlers::HalfOffsetBevelButton_Action() {
    tuning_.halfOffsetPressed();
}
void ReceiveHandlers::AutoSkewCheckBox_Action() {
    tuning_.autoSkewBoxChanged();
}
void ReceiveHandlers::OutputVolumeSlider_ValueChanged() {
    sound_.outputVolumeChanged();
}
bool ReceiveHandlers::OutputVolumeSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, window.OutputVolumeSlider, deltaY);
}
// The limits of automatic skew and offset go to setup_, while switching the automatic tuning on or
// off goes to tuning_.
void ReceiveHandlers::TextFieldMinAutoSkew_TextChange() {
    setup_.minAutoSkewChanged();
}
void ReceiveHandlers::TextFieldMaxAutoSkew_TextChange() {
    setup_.maxAutoSkewChanged();
}
void ReceiveHandlers::TextFieldMinAutoOffset_TextChange() {
    setup_.minAutoOffsetChanged();
}
void ReceiveHandlers::TextFieldMaxAutoOffset_TextChange() {
    setup_.maxAutoOffsetChanged();
}
void ReceiveHandlers::CheckBoxResetSkewNewImage_Action() {
    setup_.resetSkewBoxChanged();
}
bool ReceiveHandlers::Label19_MouseDown(int, int) {
    tuning_.labelClicked(window.OffsetMajorSlider);
    return false;
}
void ReceiveHandlers::OffsetMajorSlider_ValueChanged() {
    tuning_.offsetChanged();
}
bool ReceiveHandlers::OffsetMajorSlider_MouseWheel(int, int, int, int deltaY) {
    return receive::turnSliderWheel(context_, window.OffsetMajorSlider, deltaY);
}
void ReceiveHandlers::BevelButtonGreyscale_Action() {
    setup_.greyscalePressed();
}
// This field and the noise fields below go to setup_, the object that also carries out
// SetNoiseRejectionInfo().
void ReceiveHandlers::TextFieldMaxNoiseToSave_TextChange() {
    setup_.maxNoiseToSaveChanged();
}
void ReceiveHandlers::TextFieldNoiseToAbort_TextChange() {
    setup_.noiseToAbortChanged();
}
void ReceiveHandlers::TextFieldPercentToCheck_TextChange() {
    setup_.percentToCheckChanged();
}
void ReceiveHandlers::TextFieldNoiseThreshold_TextChange() {
    setup_.noiseThresholdChanged();
}
void ReceiveHandlers::CheckBoxAppendNoiseToSavedFilename_Action() {
    setup_.appendNoiseBoxChanged();
}

void ReceiveHandlers::ForceStartSoundInput() {
    sound_.ForceStartSoundInput();
}
void ReceiveHandlers::BuildSstvModesList() {
    decode_.BuildSstvModesList();
}
// Takes a row of the receive menu, not a VIS code as DoWeDetectThisMode() and
// UpdateReceivedModesStatistics() do; the two numbers must not be mixed.
void ReceiveHandlers::SetSstvMode(std::int64_t row) {
    decode_.SetSstvMode(row);
}
void ReceiveHandlers::SetAutoSkew(bool on) {
    tuning_.SetAutoSkew(on);
}
void ReceiveHandlers::SetAutoOffset(bool on) {
    tuning_.SetAutoOffset(on);
}
void ReceiveHandlers::SetThreshold(double value) {
    tuning_.SetThreshold(value);
}
void ReceiveHandlers::SetThresholdSlider(double value) {
    tuning_.SetThresholdSlider(value);
}
void ReceiveHandlers::SetSkew(double value) {
    tuning_.SetSkew(value);
}
void ReceiveHandlers::SetSkewSlider(double value) {
    tuning_.SetSkewSlider(value);
}
void ReceiveHandlers::SetOffset(double value) {
    tuning_.SetOffset(value);
}
void ReceiveHandlers::SetOffsetSlider(double value) {
    tuning_.SetOffsetSlider(value);
}
void ReceiveHandlers::SetDontDecodeModes() {
    modes_.SetDontDecodeModes();
}
// Answered by modes_, the object that also runs SetDontDecodeModes() and the mode-stepping
// commands.
bool ReceiveHandlers::DoWeDetectThisMode(std::int64_t visCode) const {
    return modes_.DoWeDetectThisMode(visCode);
}
void ReceiveHandlers::SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck,
                                            std::int64_t noiseThreshold) {
    setup_.SetNoiseRejectionInfo(noiseToAbort, percentToCheck, noiseThreshold);
}
void ReceiveHandlers::SetAdpativeFiltering(bool on) {
    setup_.SetAdpativeFiltering(on);
}
void ReceiveHandlers::UpdateStatus() {
    status_.UpdateStatus();
}
void ReceiveHandlers::SetSoundInputDevice() {
    sound_.SetSoundInputDevice();
}
void ReceiveHandlers::SetSoundOutputDevice() {
    sound_.SetSoundOutputDevice();
}
// The gain is passed on unchanged, with no range check at this level; SetOutputVolume() does the
// same with the volume.
void ReceiveHandlers::SetInputGainLevel(double gain) {
    sound_.SetInputGainLevel(gain);
}
void ReceiveHandlers::SetOutputVolume(double volume) {
    sound_.SetOutputVolume(volume);
}
void ReceiveHandlers::StartDecode() {
    decode_.StartDecode();
}
void ReceiveHandlers::StopDecode() {
    decode_.StopDecode();
}
void ReceiveHandlers::SetSstvState(std::int64_t state) {
    decode_.SetSstvState(state);
}
void ReceiveHandlers::SetAutoMode(bool on) {
    decode_.SetAutoMode(on);
}
void ReceiveHandlers::SetAutoReceive(bool on) {
    decode_.SetAutoReceive(on);
}
void ReceiveHandlers::SetDecodingOnOff(bool on) {
    decode_.SetDecodingOnOff(on);
}
// Counts straight into the application's dictionary without going through a held object, as the
// clear button does when it empties it.
void ReceiveHandlers::UpdateReceivedModesStatistics(std::int64_t visCode) {
    receive::countReceivedImage(context_.app().receivedModesDict, visCode);
}
bool ReceiveHandlers::_EditStartImageReceive_Action() {
    return decode_.editStartImageReceive();
}
bool ReceiveHandlers::_EditAbortImageReceive_Action() {
    return decode_.editAbortImageReceive();
}
// The four stepping commands go to modes_, although SetSstvMode() and the mode menu's own event go
// to decode_.
bool ReceiveHandlers::_EditPreviousMode_Action(std::int64_t) {
    return modes_.previousMode();
}
bool ReceiveHandlers::_EditNextMode_Action(std::int64_t) {
    return modes_.nextMode();
}
bool ReceiveHandlers::_EditPreviousModeAll_Action() {
    return modes_.previousModeAll();
}
bool ReceiveHandlers::_EditNextModeAll_Action() {
    return modes_.nextModeAll();
}
bool ReceiveHandlers::_FileDecodeAudioFile_Action() {
    return audioFiles_._FileDecodeAudioFile_Action();
}
bool ReceiveHandlers::_FileDecodeAudioFileWithAutoStart_Action() {
    return audioFiles_._FileDecodeAudioFileWithAutoStart_Action();
}
// The mode number is passed on as it comes, so a caller has to keep to the values the header
// describes.
void ReceiveHandlers::DecodeAudioFile(const QString& file, std::int64_t mode) {
    audioFiles_.DecodeAudioFile(file, mode);
}
void ReceiveHandlers::DoAutoStartFIle(const QString& file) {
    audioFiles_.DoAutoStartFIle(file);
}
QString ReceiveHandlers::ConvertFromMp3ToWave(const QString& file) {
    return audioFiles_.ConvertFromMp3ToWave(file);
}
