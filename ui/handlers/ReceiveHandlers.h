// Handlers of the receive controls: sound input, level, gain and spectrum, the receive mode, decoding,
// threshold, skew and offset, the automatic-tuning limits and noise rejection, the statistics, the
// status poll Timer1; and the receive commands of the File and Edit menus: decoding an audio file and
// stepping the receive mode.
//
// Each method is the handler of one control event, named after the control and the event, or a
// method of the main window that the opening, the menus, the auxiliary windows and the other
// subsystems call. The behaviour lives in receive/: the status display, the poll, the spectrum, the
// sound devices, decode control, tuning, the Setup page's receive settings, the modes to detect and
// audio-file decoding.
#pragma once

#include "WindowHandlers.h"
#include "receive/controls/AudioFileControl.h"
#include "receive/controls/DecodeControl.h"
#include "receive/controls/ModesToDetectControl.h"
#include "receive/controls/PollTimer.h"
#include "receive/controls/ReceiveContext.h"
#include "receive/controls/ReceiveSetupControl.h"
#include "receive/controls/SoundDeviceControl.h"
#include "receive/controls/SpectrumControl.h"
#include "receive/controls/StatusDisplay.h"
#include "receive/controls/TuningControl.h"

#include <QString>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QPainter;
class QRegion;

class ReceiveHandlers : public WindowHandlers {
public:
    explicit ReceiveHandlers(Window1& window);
    ~ReceiveHandlers();

    // Methods the main window's opening and the other subsystems call: sound input, the mode
    // list, the tuning values and the modes not to detect reach the engine through these.
    void ForceStartSoundInput();
    void BuildSstvModesList();
    // Makes the receive menu's row `row` the engine's mode (the transmit paths select the transmit
    // mode's row in the receive menu and call this with it); nothing for a row below 0.
    void SetSstvMode(std::int64_t row);
    void SetAutoSkew(bool on);
    void SetAutoOffset(bool on);
    void SetThreshold(double value);
    void SetThresholdSlider(double value);
    void SetSkew(double value);
    void SetSkewSlider(double value);
    void SetOffset(double value);
    void SetOffsetSlider(double value);
    // Sends the modes not to detect to the engine.
    void SetDontDecodeModes();
    // False when the VIS code is among the modes not to detect.
    bool DoWeDetectThisMode(std::int64_t visCode) const;
    void UpdateStatus();
    // The engine's noise rejection and adaptive filtering (sent by the noise fields and the hidden
    // "Adaptive Filter" button).
    void SetNoiseRejectionInfo(double noiseToAbort, double percentToCheck, std::int64_t noiseThreshold);
    void SetAdpativeFiltering(bool on);

    void SetSoundInputDevice();
    void SetSoundOutputDevice();
    void SetInputGainLevel(double gain);
    void SetOutputVolume(double volume);
    void StartDecode();
    void StopDecode();
    void SetSstvState(std::int64_t state);
    void SetAutoMode(bool on);
    void SetAutoReceive(bool on);
    void SetDecodingOnOff(bool on);
    // One more picture received in the mode of this VIS code.
    void UpdateReceivedModesStatistics(std::int64_t visCode);

    // Edit menu "Start Image Receive" (Command-E) and "Abort Image Receive" (Command-Escape): press
    // Start and Stop; always handled.
    bool _EditStartImageReceive_Action();
    bool _EditAbortImageReceive_Action();
    // Edit menu "Previous Mode", "Next Mode" (to the previous or next mode that is detected; the
    // item's index is not used), "Previous Mode (All)" and "Next Mode (All)"; always handled.
    bool _EditPreviousMode_Action(std::int64_t index);
    bool _EditNextMode_Action(std::int64_t index);
    bool _EditPreviousModeAll_Action();
    bool _EditNextModeAll_Action();
    // File menu "Decode Audio File..." (Command-O) and "Decode Audio File With Auto Start..."
    // (Command-Shift-O); always handled.
    bool _FileDecodeAudioFile_Action();
    bool _FileDecodeAudioFileWithAutoStart_Action();

    // Audio-file decoding: mode 0 from the first sample, 1 with automatic start from the offset set
    // in the "Offset Seconds" window (which calls DoAutoStartFIle with its file).
    void DecodeAudioFile(const QString& file, std::int64_t mode);
    void DoAutoStartFIle(const QString& file);
    QString ConvertFromMp3ToWave(const QString& file);
    // The file dialog and the "Offset Seconds" window as audio-file decoding reaches them; tests
    // replace the dialog.
    receive::AudioFileControl& audioFiles() { return audioFiles_; }

    // The other subsystems' services as the receive control reaches them; tests replace them.
    receive::ReceiveContext& context() { return context_; }

    // Timer1
    void Timer1_Action();

    // PauseDecodingCheckBox
    void PauseDecodingCheckBox_Action();

    // AutoReceiveCheckBox
    void AutoReceiveCheckBox_Action();

    // AutoModeCheckBox
    void AutoModeCheckBox_Action();

    // SstvModePopupMenu
    void SstvModePopupMenu_Change();

    // SstvStatusLabel

    // SpectrumCanvas
    void SpectrumCanvas_Paint(QPainter& g, const QRegion& areas);
    bool SpectrumCanvas_ContextualMenuAction(QAction& item);
    bool SpectrumCanvas_ConstructContextualMenu(QMenu& base, int x, int y);

    // StartDecodePushButton
    void StartDecodePushButton_Action();

    // StopDecodePushButton
    void StopDecodePushButton_Action();

    // SoundInputPopupMenu
    void SoundInputPopupMenu_Change();

    // SoundOutputPopupMenu
    void SoundOutputPopupMenu_Change();

    // ClearReceivedModesStatisticsPushButton
    void ClearReceivedModesStatisticsPushButton_Action();

    // AdaptiveFilterBevelButton
    void AdaptiveFilterBevelButton_Action();

    // VolumeProgressBar

    // InputGainSlider
    void InputGainSlider_ValueChanged();
    bool InputGainSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    // ThresholdSlider
    void ThresholdSlider_ValueChanged();
    bool ThresholdSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    // Label2
    bool Label2_MouseDown(int x, int y);

    // Label3
    bool Label3_MouseDown(int x, int y);

    // SkewSlider
    void SkewSlider_ValueChanged();
    bool SkewSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    // Label4
    bool Label4_MouseDown(int x, int y);

    // OffsetSlider
    void OffsetSlider_ValueChanged();
    bool OffsetSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    // x20SkewBevelButton
    void x20SkewBevelButton_Action();

    // ResetThresholdPushButton
    void ResetThresholdPushButton_Action();
    bool ResetThresholdPushButton_ConstructContextualMenu(QMenu& base, int x, int y);
    bool ResetThresholdPushButton_ContextualMenuAction(QAction& item);

    // ResetSkewPushButton
    void ResetSkewPushButton_Action();

    // ResetOffsetPushButton
    void ResetOffsetPushButton_Action();

    // AutoOffsetCheckBox
    void AutoOffsetCheckBox_Action();

    // HalfOffsetBevelButton
    void HalfOffsetBevelButton_Action();

    // AutoSkewCheckBox
    void AutoSkewCheckBox_Action();

    // OutputVolumeSlider
    void OutputVolumeSlider_ValueChanged();
    bool OutputVolumeSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    // TextFieldMinAutoSkew
    void TextFieldMinAutoSkew_TextChange();

    // TextFieldMaxAutoSkew
    void TextFieldMaxAutoSkew_TextChange();

    // TextFieldMinAutoOffset
    void TextFieldMinAutoOffset_TextChange();

    // TextFieldMaxAutoOffset
    void TextFieldMaxAutoOffset_TextChange();

    // CheckBoxResetSkewNewImage
    void CheckBoxResetSkewNewImage_Action();

    // Label19
    bool Label19_MouseDown(int x, int y);

    // OffsetMajorSlider
    void OffsetMajorSlider_ValueChanged();
    bool OffsetMajorSlider_MouseWheel(int x, int y, int deltaX, int deltaY);

    // BevelButtonGreyscale
    void BevelButtonGreyscale_Action();

    // TextFieldMaxNoiseToSave
    void TextFieldMaxNoiseToSave_TextChange();

    // TextFieldNoiseToAbort
    void TextFieldNoiseToAbort_TextChange();

    // TextFieldPercentToCheck
    void TextFieldPercentToCheck_TextChange();

    // TextFieldNoiseThreshold
    void TextFieldNoiseThreshold_TextChange();

    // CheckBoxAppendNoiseToSavedFilename
    void CheckBoxAppendNoiseToSavedFilename_Action();

private:
    receive::ReceiveContext context_;
    receive::TuningControl tuning_;
    receive::DecodeControl decode_;
    receive::SoundDeviceControl sound_;
    receive::StatusDisplay status_;
    receive::SpectrumControl spectrum_;
    receive::PollTimer poll_;
    receive::ReceiveSetupControl setup_;
    receive::ModesToDetectControl modes_;
    receive::AudioFileControl audioFiles_;
};
