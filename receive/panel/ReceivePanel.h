// The receive panel: sound input, level, gain and spectrum, the receive mode, decoding, threshold,
// skew and offset, the automatic-tuning limits and noise rejection, the statistics; the receive steps
// of the poll; and the receive commands of the File and Edit menus: decoding an audio file and
// stepping the receive mode.
//
// It connects its own controls. Each handler method is named after its control and event; the
// others are the methods the opening, the menus, the auxiliary windows and the other subsystems
// call. The behaviour lives in the parts beside it: the status display, the poll, the spectrum, the
// sound devices, decode control, tuning, the Setup page's receive settings, the modes to detect and
// audio-file decoding.
#pragma once

#include "receive/panel/AudioFileControl.h"
#include "receive/panel/DecodeControl.h"
#include "receive/panel/ModesToDetectControl.h"
#include "receive/panel/PollTimer.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/ReceiveSetupControl.h"
#include "receive/panel/SoundDeviceControl.h"
#include "receive/panel/SpectrumControl.h"
#include "receive/panel/StatusDisplay.h"
#include "receive/panel/TuningControl.h"

#include <QString>
#include <cstdint>
#include <memory>

class QAction;
class QWidget;
class QMenu;
class QPainter;
class QRegion;

class ReceivePanel {
public:
    // window: the window the controls stand in (dialogs' parent, the title).
    ReceivePanel(const receive::ReceiveControls& controls, QWidget& window,
                 std::unique_ptr<receive::ReceiveNeighbours> neighbours);
    ~ReceivePanel();
    ReceivePanel(const ReceivePanel&) = delete;
    ReceivePanel& operator=(const ReceivePanel&) = delete;

    const receive::ReceiveControls& controls() const { return context_.controls; }
    receive::ReceiveState& state() { return context_.state; }
    const receive::ReceiveState& state() const { return context_.state; }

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

    // ---- The poll's receive steps: the input level, the spectrum and the status display; false,
    // doing nothing, before the opening has made the status snapshot.
    bool pollEngine();

    // ---- Closing the main window: the SDR program's audio stream ends (stopped when it was the
    // input) and the UDP audio listener closes.
    void close();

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
    void connectControls();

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
