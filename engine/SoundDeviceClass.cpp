#include "engine/SoundDeviceClass.h"

#include "engine/RecordReader.h"

namespace engine {

SoundDeviceClass SoundDeviceClass::fromRecords(std::span<const std::uint8_t> deviceBlock,
                                               std::span<const std::uint8_t> nameBlock) {
    const RecordReader record(deviceBlock);
    SoundDeviceClass device;
    device.id = record.u32(0);
    device.numInputChannels = record.u32(4);
    device.numOutputChannels = record.u32(8);
    device.inputID = record.u32(12);
    device.outputID = record.u32(16);
    device.variableGain = record.u32(20);
    device.name = RecordReader(nameBlock).name(0);
    return device;
}

} // namespace engine
