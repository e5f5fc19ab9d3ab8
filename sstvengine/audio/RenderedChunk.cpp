#include "audio/RenderedChunk.h"

#include <algorithm>
#include <cmath>

namespace sstv::audio {

std::uint64_t RenderedChunk::indexWordAfter(std::size_t frames) const {
    const double sound = std::min(static_cast<double>(frames), soundFrames);
    // The small margin keeps a whole count that arrives as x.99999 whole.
    return indexWord + static_cast<std::uint64_t>(std::floor(sound * samplesPerFrame + 1e-6));
}

} // namespace sstv::audio
