#include "receive/panel/SoundDeviceControl.h"

#include "common/ReceiveSettings.h"
#include "common/StreamingRow.h"
#include "engine/SoundDeviceClass.h"
#include "engine/SstvEngineApi.h"
#include "receive/SoundInputRows.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/SliderWheel.h"
#include "widgets/ControlEvents.h"
#include "widgets/ControlValue.h"
#include "widgets/EventWiring.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <array>
#include <cstdint>
#include <vector>

namespace receive {
namespace {

constexpr double kGainUnits = 100.0;    // input gain slider positions per 1.0
constexpr double kVolumeUnits = 1000.0; // output volume slider positions per 1.0

const QString kStreamOff = QStringLiteral("staud:0");
const QString kStreamOn = QStringLiteral("staud:1");

// The engine describes each sound device in two blocks of this size.
constexpr std::size_t kDeviceBlockBytes = 1024;

// Adds a row per listed device to the menu; the row of the stored device (the last that carries its
// name), or 0 when none does.
int addDeviceRows(QComboBox& menu, const std::vector<engine::SoundDeviceClass>& devices,
                  const std::vector<std::int64_t>& listed, const QString& stored) {
    int storedRow = 0;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const QString& name = devices[std::size_t(listed[k])].name;
        ControlValue::addRow(&menu, name);
        if (name == stored) {
            storedRow = int(k);
        }
    }
    return storedRow;
}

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

QStringList SoundDeviceControl::inputRows() const {
    const QComboBox* menu = context_.controls.SoundInputPopupMenu;
    QStringList rows;
    for (int i = 0; i < menu->count(); ++i) {
        rows << menu->itemText(i);
    }
    return rows;
}

int SoundDeviceControl::inputRow() const {
    return context_.controls.SoundInputPopupMenu->currentIndex();
}

void SoundDeviceControl::setInputRows(const QStringList& rows, int row, bool raiseChange) {
    QComboBox* menu = context_.controls.SoundInputPopupMenu;
    {
        const QSignalBlocker quiet(menu);
        menu->clear();
        menu->addItems(rows);
        menu->setCurrentIndex(row);
    }
    if (raiseChange) {
        if (ControlEvents* events = ControlEvents::find(menu)) {
            events->raise(ControlEvent::Change);
        }
    }
}

void SoundDeviceControl::fillDeviceMenus(std::int64_t deviceCount) {
    const ReceiveSettings& settings = context_.settings();
    engine::SstvEngineApi& engine = context_.engine();
    ReceiveState& state = context_.state;
    const ReceiveControls& w = context_.controls;
    std::vector<engine::SoundDeviceClass>& soundDevices = state.soundDevices;
    std::vector<std::int64_t>& soundInputDeviceIDs = state.soundInputDeviceIDs;
    std::vector<std::int64_t>& soundOutputDeviceIDs = state.soundOutputDeviceIDs;

    // Two blocks, reused for every device.
    std::array<std::uint8_t, kDeviceBlockBytes> deviceBlock{};
    std::array<std::uint8_t, kDeviceBlockBytes> nameBlock{};
    for (std::int64_t i = 0; i < deviceCount; ++i) {
        engine.GetSoundDeviceInfo(i, deviceBlock.data(), nameBlock.data());
        soundDevices.push_back(engine::SoundDeviceClass::fromRecords(deviceBlock, nameBlock));
        const engine::SoundDeviceClass& device = soundDevices.back();
        if (device.numInputChannels > 0) {
            soundInputDeviceIDs.push_back(i);
        }
        if (device.numOutputChannels > 0) {
            soundOutputDeviceIDs.push_back(i);
        }
    }

    // The inputs, then the SDR program's stream; the stored input is compared with the device
    // rows only, and the last row that carries its name wins.
    ControlValue::removeAllRows(w.SoundInputPopupMenu);
    const int inputRow = addDeviceRows(*w.SoundInputPopupMenu, soundDevices, soundInputDeviceIDs,
                                       settings.defaultSoundInputDevice);
    ControlValue::addRow(w.SoundInputPopupMenu, QString::fromLatin1(kStreamingRow));
    ControlValue::setRow(w.SoundInputPopupMenu, inputRow);

    const int outputRow = addDeviceRows(*w.SoundOutputPopupMenu, soundDevices, soundOutputDeviceIDs,
                                        settings.defaultSoundOutputDevice);
    // Without output devices the menu stays empty, with no row selected.
    if (w.SoundOutputPopupMenu->count() > 0) {
        ControlValue::setRow(w.SoundOutputPopupMenu, outputRow);
    }
}

} // namespace receive
