#include "receive/SoundDevices.h"

#include "common/ReceiveSettings.h"
#include "common/StreamingRow.h"
#include "engine/SoundDeviceClass.h"
#include "engine/SstvEngineApi.h"
#include "receive/ReceiveState.h"
#include "receive/Reception.h"
#include "receive/SoundInputRows.h"

#include <array>
#include <vector>

namespace receive {
namespace {

const QString kStreamOff = QStringLiteral("staud:0");
const QString kStreamOn = QStringLiteral("staud:1");

// The engine describes each sound device in two blocks of this size.
constexpr std::size_t kDeviceBlockBytes = 1024;

// A row per listed device, and the row of the stored device (the last that carries its name), or 0
// when none does.
int deviceRows(QStringList& rows, const std::vector<engine::SoundDeviceClass>& devices,
               const std::vector<std::int64_t>& listed, const QString& stored) {
    int storedRow = 0;
    for (std::size_t k = 0; k < listed.size(); ++k) {
        const QString& name = devices[std::size_t(listed[k])].name;
        rows << name;
        if (name == stored) {
            storedRow = int(k);
        }
    }
    return storedRow;
}

int rowWithin(const QStringList& rows, int row) {
    return row >= 0 && row < rows.size() ? row : -1;
}

} // namespace

void SoundDevices::sendSdr(const QString& command) {
    reception_.neighbours().SendSdrDxMessage(command);
}

void SoundDevices::ForceStartSoundInput() {
    reception_.engine().StartSoundInput(0);
}

void SoundDevices::listDevices(std::int64_t deviceCount) {
    engine::SstvEngineApi& engine = reception_.engine();
    ReceiveState& state = reception_.state();
    const ReceiveSettings& settings = reception_.settings();

    // Two blocks, reused for every device.
    std::array<std::uint8_t, kDeviceBlockBytes> deviceBlock{};
    std::array<std::uint8_t, kDeviceBlockBytes> nameBlock{};
    for (std::int64_t i = 0; i < deviceCount; ++i) {
        engine.GetSoundDeviceInfo(i, deviceBlock.data(), nameBlock.data());
        state.soundDevices.push_back(engine::SoundDeviceClass::fromRecords(deviceBlock, nameBlock));
        const engine::SoundDeviceClass& device = state.soundDevices.back();
        if (device.numInputChannels > 0) {
            state.soundInputDeviceIDs.push_back(i);
        }
        if (device.numOutputChannels > 0) {
            state.soundOutputDeviceIDs.push_back(i);
        }
    }

    // The inputs, then the SDR program's stream; the stored input is compared with the device rows
    // only, and the last row that carries its name wins. The rows are shown before the stored row is
    // chosen, as the user would choose it.
    QStringList inputs;
    const int inputRow =
        deviceRows(inputs, state.soundDevices, state.soundInputDeviceIDs, settings.defaultSoundInputDevice);
    inputs << QString::fromLatin1(kStreamingRow);
    setInputRows(inputs, inputRow_, false);
    selectInputRow(inputRow);

    QStringList outputs;
    const int outputRow = deviceRows(outputs, state.soundDevices, state.soundOutputDeviceIDs,
                                     settings.defaultSoundOutputDevice);
    outputRows_ = outputs;
    outputRow_ = rowWithin(outputRows_, outputRow_);
    emit outputChanged();
    // Without output devices no row is selected.
    if (!outputRows_.isEmpty()) {
        selectOutputRow(outputRow);
    }
}

QString SoundDevices::inputText() const {
    return inputRow_ >= 0 ? inputRows_[inputRow_] : QString();
}

void SoundDevices::selectInputRow(int row) {
    const int selected = rowWithin(inputRows_, row);
    if (selected == inputRow_) {
        return;
    }
    inputRow_ = selected;
    emit inputChanged();
    SetSoundInputDevice();
}

void SoundDevices::setInputRows(const QStringList& rows, int row, bool raiseChange) {
    inputRows_ = rows;
    inputRow_ = rowWithin(inputRows_, row);
    emit inputChanged();
    if (raiseChange) {
        SetSoundInputDevice();
    }
}

void SoundDevices::SetSoundInputDevice() {
    engine::SstvEngineApi& engine = reception_.engine();
    ReceiveState& state = reception_.state();
    const QString text = inputText();

    engine.StopSoundInput();
    reception_.settings().defaultSoundInputDevice = text;

    if (!isStreamingRow(text)) {
        engine.SetAudioStreamingStatus(0, state.audioStreamRate);
        sendSdr(state.vrxChString + kStreamOff);
        state.vrxChString.clear();
        if (inputRow_ >= 0) {
            engine.StartSoundInput(inputRow_);
        }
        return;
    }

    if (state.audioStreamRate < kLowestStreamRate) {
        state.audioStreamRate = kDefaultStreamRate;
    }
    std::int64_t receiver = 0;
    if (const std::optional<std::int64_t> numbered = streamingReceiver(text)) {
        if (!state.vrxChString.isEmpty()) {
            sendSdr(state.vrxChString + kStreamOff); // the receiver streamed so far
        }
        receiver = *numbered;
        state.vrxChString = receiverPrefix(receiver);
    } else {
        state.vrxChString.clear();
    }
    engine.SetAudioStreamingStatus(receiver + 1, state.audioStreamRate);
    sendSdr(state.vrxChString + kStreamOn);
    // Sound input stays stopped: the engine now takes its audio from the stream.
}

void SoundDevices::SetInputGainLevel(double gain) {
    reception_.engine().SetInputGain(inputRow_, gain);
}

void SoundDevices::selectOutputRow(int row) {
    const int selected = rowWithin(outputRows_, row);
    if (selected == outputRow_) {
        return;
    }
    outputRow_ = selected;
    emit outputChanged();
    SetSoundOutputDevice();
}

void SoundDevices::SetSoundOutputDevice() {
    engine::SstvEngineApi& engine = reception_.engine();
    engine.StopSoundOutput();
    if (outputRow_ >= 0) {
        engine.StartSoundOutput(outputRow_, outputVolume_);
    }
    reception_.settings().defaultSoundOutputDevice = outputRow_ >= 0 ? outputRows_[outputRow_] : QString();
}

void SoundDevices::SetOutputVolume(double volume) {
    outputVolume_ = volume;
    reception_.engine().setSoundOutputVolume(volume);
    reception_.settings().prefsOutputVolume = volume;
}

void SoundDevices::close() {
    if (isStreamingRow(inputText())) {
        sendSdr(reception_.state().vrxChString + kStreamOff);
    }
}

} // namespace receive
