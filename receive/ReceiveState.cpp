/*
 * Prepares the receive state when the window opens and guards access to the status snapshot until
 * then.
 */
#include "receive/ReceiveState.h"

#include <stdexcept>

namespace receive {
namespace {

// The spectrum buffer: 32,768 bytes of levels.
constexpr std::size_t kSpectrumLevels = 32768 / sizeof(double);

} // namespace

void ReceiveState::open(engine::SstvEngineApi& engine) {
    imageStartTimestamp = 0.0;
    spectrumDbBuf.assign(kSpectrumLevels, 0.0);
    // Opening again destroys the earlier snapshot, so references from status() must not be kept
    // across it.
    sstvStatus = std::make_unique<engine::SstvStatusClass>(engine);
}

engine::SstvStatusClass& ReceiveState::status() const {
    if (!sstvStatus) {
        throw std::logic_error("the main window has no status snapshot before its opening");
    }
    return *sstvStatus;
}

} // namespace receive
