// What travels beside each stretch of sound rendered ahead of the device: the
// queue's counters as they stand where that stretch plays, so the device's
// thread publishes them when it plays it, never earlier.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sstv::audio {

struct RenderedChunk {
    static constexpr std::size_t kFrames = 256; // every chunk is this many device frames

    std::size_t end = 0;       // the frame ring's write position after the chunk's last frame
    std::uint64_t clears = 0;  // the queue's clears it was rendered under (OutputQueue::clearsPosted)
    std::uint64_t indexWord = 0; // the queue's index word at its first frame
    // Its first soundFrames frames carry queued sound, samplesPerFrame queue
    // samples a frame (1 unless resampled); the index counts those.
    double soundFrames = 0.0;
    double samplesPerFrame = 1.0;
    std::uint64_t doneGeneration = 0; // once it has played, done up to this; 0 none
    bool playing = false;             // queued sound goes on after it

    // The index word once `frames` of the chunk have played.
    std::uint64_t indexWordAfter(std::size_t frames) const;
};

} // namespace sstv::audio
