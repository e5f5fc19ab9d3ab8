// The receive panel: sound input, level, gain and spectrum, the receive mode, decoding, threshold,
// skew and offset, the automatic-tuning limits and noise rejection, the statistics; the receive steps
// of the poll; and the receive commands of the File and Edit menus: decoding an audio file and
// stepping the receive mode.
//
// The panel owns the parts the behaviour lives in, and each part connects the controls it owns to
// its handler methods, named after their control and event: the status display, the poll, the
// spectrum, the sound devices, decode control, tuning, the Setup page's receive settings, the modes
// to detect and audio-file decoding. The opening, the menus, the auxiliary windows and the other
// subsystems reach a part's methods through the panel's accessors.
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
#include "widgets/MenuHandlers.h"

#include <cstdint>
#include <memory>

class QWidget;
struct ReceiveSettings;
struct StationSettings;

namespace receive {
// The output volume (0 to 1) as the volume slider's position: x 1000, fraction dropped.
int outputVolumeSliderValue(double volume);
} // namespace receive

class ReceivePanel {
public:
    // window: the window the controls stand in (dialogs' parent, the title); reception: receive's core,
    // which the station keeps (with receiving's state, receive's settings, the engine and the other
    // subsystems' services) and the parts show and hand clicks to; stationSettings: the station-wide
    // ones receive only reads.
    ReceivePanel(const receive::ReceiveControls& controls, QWidget& window, receive::Reception& reception,
                 const StationSettings& stationSettings, std::unique_ptr<receive::ReceiveDialogs> dialogs);
    ~ReceivePanel();
    ReceivePanel(const ReceivePanel&) = delete;
    ReceivePanel& operator=(const ReceivePanel&) = delete;

    const receive::ReceiveControls& controls() const { return context_.controls; }
    receive::ReceiveState& state() { return context_.state; }
    const receive::ReceiveState& state() const { return context_.state; }
    // The other subsystems' services as the receive parts reach them; tests replace them.
    receive::ReceiveContext& context() { return context_; }

    // ---- The parts
    receive::TuningControl& tuning() { return tuning_; }
    receive::DecodeControl& decode() { return decode_; }
    receive::SoundDeviceControl& sound() { return sound_; }
    receive::StatusDisplay& status() { return status_; }
    receive::SpectrumControl& spectrum() { return spectrum_; }
    // The poll's receive steps: the input level, the spectrum and the status display.
    receive::PollTimer& poll() { return poll_; }
    receive::ReceiveSetupControl& setup() { return setup_; }
    receive::ModesToDetectControl& modes() { return modes_; }
    // Audio-file decoding; its file dialog and the "Offset Seconds" window can be replaced by tests.
    receive::AudioFileControl& audioFiles() { return audioFiles_; }

    // The receive commands of the File and Edit menus: "Decode Audio File..." (Command-O), "Decode
    // Audio File With Auto Start..." (Command-Shift-O), "Start Image Receive" (Command-E), "Abort
    // Image Receive" (Command-Escape), and the four mode steps.
    MenuHandlers menuHandlers();

    // The opening's step for the receive settings, once the devices, the mode list and the bitmaps
    // are in place: each stored value through its control (whose handler stores it back and sends
    // it to the engine), in the order the engine is to get them: automatic skew and offset,
    // threshold, skew, offset, mode, automatic mode and start, the modes not to detect, the output
    // volume, then the Setup page's limits and noise fields, the offset label and adaptive
    // filtering.
    void openStoredSettings(const ReceiveSettings& settings);

    // One more picture received in the mode of this VIS code.
    void UpdateReceivedModesStatistics(std::int64_t visCode);

    // ClearReceivedModesStatisticsPushButton
    void ClearReceivedModesStatisticsPushButton_Action();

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
