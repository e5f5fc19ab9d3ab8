#include "modem/Modulator.h"

#include "modem/TransmissionRenderer.h"

#include <algorithm>
#include <cmath>

namespace sstv {

double sanitisePauseSeconds(double pauseSeconds) {
    if (!(pauseSeconds > 0.0))
        return 0.0;
    return std::min(pauseSeconds, 60.0);
}

int64_t Modulator::pictureEndSample(const ModeSpec& mode) {
    return kLeadInSamples + kVisSamples + std::llround(mode.pictureMs() * kTxSamplesPerMs);
}

int64_t Modulator::totalSamples(const ModeSpec& mode, double pauseSeconds) {
    return pictureEndSample(mode) + std::llround(sanitisePauseSeconds(pauseSeconds) * kTxRate);
}

int64_t Modulator::render(const ModeSpec& mode, const BitmapView& picture, double pauseSeconds, int16_t* out,
                          int64_t capacity) {
    if (out == nullptr || capacity <= 0)
        return 0;
    // The live output's renderer, drained in one go: one tone plan and one
    // oscillator serve both, so they cannot drift apart.
    TransmissionRenderer renderer(mode, picture);
    const int64_t total = std::min(capacity, totalSamples(mode, pauseSeconds));
    const auto made = static_cast<int64_t>(renderer.render(out, static_cast<size_t>(total)));
    std::fill(out + made, out + total, int16_t{0}); // the pause
    return total;
}

} // namespace sstv
