// What the engine's decode state (SstvDecodeState, in the engine's header) says about the receive
// bitmap and the picture.
#pragma once

#include "sstvengine.h"

#include <cstdint>

namespace receive {

// Whether the engine may be drawing the receive bitmap in this state: from a picture's start to
// the poll that takes its end (finished or aborted); never while it waits for a header or idles.
constexpr bool engineMayBeDrawing(std::int64_t state) {
    return state != SSTV_DECODE_WAITING_FOR_VIS && state != SSTV_DECODE_IDLE;
}

} // namespace receive
