// One sound device as the engine lists it. Device numbers passed to the
// engine are rows of the input or output device menu, not these ids.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace engine {

class SoundDeviceClass {
public:
    // Decodes GetSoundDeviceInfo's device block and name block.
    static SoundDeviceClass fromRecords(std::span<const std::uint8_t> deviceBlock,
                                        std::span<const std::uint8_t> nameBlock);

    std::int64_t id = 0;
    std::int64_t inputID = 0;
    std::int64_t outputID = 0;
    std::int64_t numInputChannels = 0;  // 0: not an input
    std::int64_t numOutputChannels = 0; // 0: not an output
    QString name;
    std::int64_t variableGain = 0;
};

} // namespace engine
