/*
 * Builds a device from the engine's two raw blocks, reading numbers from one and text from the
 * other. A block too short for a field makes RecordReader throw, so no half-filled device is
 * returned.
 */
#include "engine/SoundDeviceClass.h"

#include "engine/RecordReader.h"
#include "sstvengine.h"

namespace engine {

SoundDeviceClass SoundDeviceClass::fromRecords(std::span<const std::uint8_t> deviceBlock,
                                               std::span<const std::uint8_t> nameBlock) {
    const RecordReader record(deviceBlock);
    SoundDeviceClass device;
    device.id = record.u32(SSTV_DEVICE_ID);
    device.numInputChannels = record.u32(SSTV_DEVICE_NUM_INPUT_CHANNELS);
    device.numOutputChannels = record.u32(SSTV_DEVICE_NUM_OUTPUT_CHANNELS);
    device.inputID = record.u32(SSTV_DEVICE_INPUT_ID);
    device.outputID = record.u32(SSTV_DEVICE_OUTPUT_ID);
    device.variableGain = record.u32(SSTV_DEVICE_VARIABLE_GAIN);
    // The name block holds only text, hence offset 0.
    device.name = RecordReader(nameBlock).name(0);
    return device;
}

} // namespace engine
