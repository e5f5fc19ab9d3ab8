/*
 * Links the row numbers callers use to device ids, and chooses the sound system. numberDeviceRows
 * sets each device's id to its list position and counts input and output rows separately; the two
 * lookups search a backend's list for a row and return that id, or -1.
 */
#include "audio/AudioBackend.h"

#include "audio/NullAudioBackend.h"
#include "audio/PortAudioBackend.h"

namespace sstv::audio {

std::int64_t AudioBackend::deviceForInputRow(std::int64_t row) const {
    for (const AudioDeviceInfo& device : devices()) {
        // Without the kNoRow test, row 4294967295 would match the first device that has no input.
        // A negative row matches nothing, since the comparison is made in 64 bits.
        if (device.inputRow != kNoRow && device.inputRow == row) {
            return device.id;
        }
    }
    return -1;
}

std::int64_t AudioBackend::deviceForOutputRow(std::int64_t row) const {
    for (const AudioDeviceInfo& device : devices()) {
        if (device.outputRow != kNoRow && device.outputRow == row) {
            return device.id;
        }
    }
    return -1;
}

void numberDeviceRows(std::vector<AudioDeviceInfo>& devices) {
    std::uint32_t inputs = 0;
    std::uint32_t outputs = 0;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        AudioDeviceInfo& device = devices[i];
        device.id = static_cast<std::uint32_t>(i);
        // Devices with 2/0, 0/2 and 1/2 input/output channels get input rows 0, none, 1 and output
        // rows none, 0, 1.
        device.inputRow = device.inputChannels > 0 ? inputs++ : kNoRow;
        device.outputRow = device.outputChannels > 0 ? outputs++ : kNoRow;
        device.variableGain = device.inputChannels > 0;
    }
}

std::unique_ptr<AudioBackend> makeDefaultAudioBackend() {
    // A PortAudio backend without devices is dropped at the end of this if, before the null
    // backend is made.
    if (auto portAudio = PortAudioBackend::create(); portAudio && !portAudio->devices().empty()) {
        return portAudio;
    }
    return std::make_unique<NullAudioBackend>(NullAudioBackend::Clock::RealTime);
}

} // namespace sstv::audio
