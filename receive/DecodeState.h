// The engine's decode states as the status record reports them, and what a state says about the
// receive bitmap.
#pragma once

#include <cstdint>

namespace receive {

enum DecodeState : std::int64_t {
    kWaitingForVis = 0,
    kReceivingLines = 1,
    kIdle = 2,
    kImageDone = 3,
    kStartingImage = 4,
    kReceiveFinished = 5,
    kNoiseAbort = 6,
};

// Whether the engine may be drawing the receive bitmap in this state: from a picture's start to
// the poll that takes its end (finished or aborted); never while it waits for a header or idles.
constexpr bool engineMayBeDrawing(std::int64_t state) {
    return state != kWaitingForVis && state != kIdle;
}

} // namespace receive
