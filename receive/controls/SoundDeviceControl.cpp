/*
 * Switches the engine's sound input and output to the rows chosen in the window and passes on gain
 * and volume. An input row is either a sound device, which the engine opens by row number, or a
 * stream, which leaves the device stopped and is switched on by a message to the SDR program. The
 * window's vrxChString remembers the prefix of the receiver being streamed, so that a later change
 * can switch that one off.
 */
#include "receive/controls/SoundDeviceControl.h"

#include "app/App.h"
#include "engine/SstvEngineApi.h"
#include "receive/SoundInputRows.h"
#include "receive/controls/ReceiveContext.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"

namespace receive {
namespace {

constexpr double kGainUnits = 100.0;    // input gain slider positions per 1.0
// A slider at 750 means a volume of 0.75; the double constant keeps the fraction in the division.
constexpr double kVolumeUnits = 1000.0; // output volume slider positions per 1.0

const QString kStreamOff = QStringLiteral("staud:0");
const QString kStreamOn = QStringLiteral("staud:1");

} // namespace

void SoundDeviceControl::sendSdr(const QString& command) {
    context_.neighbours().SendSdrDxMessage(command);
}

// Opens input 0 whatever row the menu shows.
void SoundDeviceControl::ForceStartSoundInput() {
    context_.engine().StartSoundInput(0);
}

void SoundDeviceControl::SetSoundInputDevice() {
    Window1& w = context_.window;
    engine::SstvEngineApi& engine = context_.engine();
    const int row = w.SoundInputPopupMenu->currentIndex();
    const QString text = w.SoundInputPopupMenu->currentText();

    engine.StopSoundInput();
    context_.app().defaultSoundInputDevice = text;

    if (!isStreamingRow(text)) {
        // Status 0 turns streaming off. Streams are therefore sent as receiver + 1 below: receiver
        // 0 goes out as 1.
        engine.SetAudioStreamingStatus(0, w.audioStreamRate);
        // The message needs the old receiver's prefix, so the string is cleared after it is sent.
        sendSdr(w.vrxChString + kStreamOff);
        w.vrxChString.clear();
        if (row >= 0) {
            engine.StartSoundInput(row);
        }
        return;
    }

    // A rate below the lowest usable one is replaced in the window itself, so later calls use the
    // default too.
    if (w.audioStreamRate < kLowestStreamRate) {
        w.audioStreamRate = kDefaultStreamRate;
    }
    std::int64_t receiver = 0;
    if (const std::optional<std::int64_t> numbered = streamingReceiver(text)) {
        if (!w.vrxChString.isEmpty()) {
            sendSdr(w.vrxChString + kStreamOff); // the receiver streamed so far
        }
        receiver = *numbered;
        w.vrxChString = receiverPrefix(receiver);
    } else {
        w.vrxChString.clear();
    }
    engine.SetAudioStreamingStatus(receiver + 1, w.audioStreamRate);
    sendSdr(w.vrxChString + kStreamOn);
    // Sound input stays stopped: the engine now takes its audio from the stream.
}

// The old output is stopped before the new one starts. With no row selected, output stays stopped.
void SoundDeviceControl::SetSoundOutputDevice() {
    Window1& w = context_.window;
    engine::SstvEngineApi& engine = context_.engine();
    engine.StopSoundOutput();
    const int row = w.SoundOutputPopupMenu->currentIndex();
    if (row >= 0) {
        engine.StartSoundOutput(row, w.OutputVolumeSlider->value() / kVolumeUnits);
    }
    context_.app().defaultSoundOutputDevice = w.SoundOutputPopupMenu->currentText();
}

// The gain goes to the input row now selected and, unlike the output volume, is not stored as a
// setting.
void SoundDeviceControl::SetInputGainLevel(double gain) {
    context_.engine().SetInputGain(context_.window.SoundInputPopupMenu->currentIndex(), gain);
}

void SoundDeviceControl::SetOutputVolume(double volume) {
    context_.engine().setSoundOutputVolume(volume);
    context_.app().prefsOutputVolume = volume;
}

void SoundDeviceControl::inputGainChanged() {
    SetInputGainLevel(context_.window.InputGainSlider->value() / kGainUnits);
}

void SoundDeviceControl::outputVolumeChanged() {
    SetOutputVolume(context_.window.OutputVolumeSlider->value() / kVolumeUnits);
}

} // namespace receive
