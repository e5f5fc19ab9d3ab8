// A sound decoded from a file, held in memory the engine owns.
#pragma once

#include <cstdint>
#include <vector>

namespace sstv::audio {

struct DecodedSound {
    std::uint32_t rate = 0;
    std::uint32_t channels = 0;
    std::vector<std::int16_t> samples; // interleaved by channel

    std::uint64_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

} // namespace sstv::audio
