/*
 * Hands out transmit sound piece by piece: each source keeps count of what is left, and a short
 * read tells the caller, such as the drain loop, that it has ended.
 */
#include "audio/SampleSource.h"

#include <algorithm>

namespace sstv::audio {

std::size_t SilenceSource::read(std::int16_t* out, std::size_t n) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(left_, n));
    std::fill_n(out, count, std::int16_t{0});
    left_ -= count;
    return count;
}

std::size_t BufferSource::read(std::int16_t* out, std::size_t n) {
    // position_ never passes the size, so the subtraction cannot wrap; a used-up buffer gives 0.
    const std::size_t count = std::min(n, samples_.size() - position_);
    std::copy_n(samples_.data() + position_, count, out);
    position_ += count;
    return count;
}

std::size_t drainSource(SampleSource& source, std::int16_t* out, std::size_t capacity) {
    std::size_t written = 0;
    while (written < capacity) {
        const std::size_t want = std::min<std::size_t>(capacity - written, 4096);
        const std::size_t got = source.read(out + written, want);
        written += got;
        // A source of exactly 4096 samples fills the first request and is found to have ended only
        // at the next, which returns 0.
        if (got < want) {
            break;
        }
    }
    return written;
}

} // namespace sstv::audio
