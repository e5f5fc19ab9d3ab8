#include "receive/panel/SoundDeviceControl.h"

#include "app/core/AppSettings.h"
#include "engine/SstvEngineApi.h"
#include "receive/SoundInputRows.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/SliderWheel.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

namespace receive {
namespace {

constexpr double kGainUnits = 100.0;    // input gain slider positions per 1.0
constexpr double kVolumeUnits = 1000.0; // output volume slider positions per 1.0

const QString kStreamOff = QStringLiteral("staud:0");
const QString kStreamOn = QStringLiteral("staud:1");

} // namespace

SoundDeviceControl::SoundDeviceControl(ReceiveContext& context) : context_(context) {
    const ReceiveControls& c = context_.controls;
    wire(c.SoundInputPopupMenu).change(*this, &SoundDeviceControl::SetSoundInputDevice);
    wire(c.SoundOutputPopupMenu).change(*this, &SoundDeviceControl::SetSoundOutputDevice);
    wire(c.InputGainSlider)
        .valueChanged(*this, &SoundDeviceControl::InputGainSlider_ValueChanged)
        .mouseWheel(*this, &SoundDeviceControl::InputGainSlider_MouseWheel);
    wire(c.OutputVolumeSlider)
        .valueChanged(*this, &SoundDeviceControl::OutputVolumeSlider_ValueChanged)
        .mouseWheel(*this, &SoundDeviceControl::OutputVolumeSlider_MouseWheel);
}

bool SoundDeviceControl::InputGainSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.InputGainSlider, deltaY);
}

bool SoundDeviceControl::OutputVolumeSlider_MouseWheel(int, int, int, int deltaY) {
    return turnSliderWheel(context_, context_.controls.OutputVolumeSlider, deltaY);
}

void SoundDeviceControl::sendSdr(const QString& command) {
    context_.neighbours().SendSdrDxMessage(command);
}

void SoundDeviceControl::ForceStartSoundInput() {
    context_.engine().StartSoundInput(0);
}

void SoundDeviceControl::SetSoundInputDevice() {
    const ReceiveControls& w = context_.controls;
    engine::SstvEngineApi& engine = context_.engine();
    const int row = w.SoundInputPopupMenu->currentIndex();
    const QString text = w.SoundInputPopupMenu->currentText();

    engine.StopSoundInput();
    context_.settings().defaultSoundInputDevice = text;

    if (!isStreamingRow(text)) {
        engine.SetAudioStreamingStatus(0, context_.state.audioStreamRate);
        sendSdr(context_.state.vrxChString + kStreamOff);
        context_.state.vrxChString.clear();
        if (row >= 0) {
            engine.StartSoundInput(row);
        }
        return;
    }

    if (context_.state.audioStreamRate < kLowestStreamRate) {
        context_.state.audioStreamRate = kDefaultStreamRate;
    }
    std::int64_t receiver = 0;
    if (const std::optional<std::int64_t> numbered = streamingReceiver(text)) {
        if (!context_.state.vrxChString.isEmpty()) {
            sendSdr(context_.state.vrxChString + kStreamOff); // the receiver streamed so far
        }
        receiver = *numbered;
        context_.state.vrxChString = receiverPrefix(receiver);
    } else {
        context_.state.vrxChString.clear();
    }
    engine.SetAudioStreamingStatus(receiver + 1, context_.state.audioStreamRate);
    sendSdr(context_.state.vrxChString + kStreamOn);
    // Sound input stays stopped: the engine now takes its audio from the stream.
}

void SoundDeviceControl::SetSoundOutputDevice() {
    const ReceiveControls& w = context_.controls;
    engine::SstvEngineApi& engine = context_.engine();
    engine.StopSoundOutput();
    const int row = w.SoundOutputPopupMenu->currentIndex();
    if (row >= 0) {
        engine.StartSoundOutput(row, w.OutputVolumeSlider->value() / kVolumeUnits);
    }
    context_.settings().defaultSoundOutputDevice = w.SoundOutputPopupMenu->currentText();
}

void SoundDeviceControl::SetInputGainLevel(double gain) {
    context_.engine().SetInputGain(context_.controls.SoundInputPopupMenu->currentIndex(), gain);
}

void SoundDeviceControl::SetOutputVolume(double volume) {
    context_.engine().setSoundOutputVolume(volume);
    context_.settings().prefsOutputVolume = volume;
}

void SoundDeviceControl::InputGainSlider_ValueChanged() {
    SetInputGainLevel(context_.controls.InputGainSlider->value() / kGainUnits);
}

void SoundDeviceControl::OutputVolumeSlider_ValueChanged() {
    SetOutputVolume(context_.controls.OutputVolumeSlider->value() / kVolumeUnits);
}

} // namespace receive
