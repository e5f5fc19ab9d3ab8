// Picture to audio: the lead-in, the VIS header, the picture and the pause as
// 16-bit mono samples at 44,100 Hz from one phase-continuous oscillator.
//
// Every segment boundary is computed from the transmission start by
// multiplication (never by adding up rounded line lengths), and the phase of
// each sample is integrated exactly across boundaries that fall between
// samples, so the picture neither drifts nor clicks.
#pragma once

#include "modem/BitmapView.h"
#include "modem/ModeTable.h"

#include <cstdint>

namespace sstv {

inline constexpr int kTxRate = 44100;
inline constexpr double kTxSamplesPerMs = kTxRate / 1000.0;
inline constexpr int64_t kLeadInSamples = 22050; // 0.5 s of silence before the header
inline constexpr int64_t kVisSamples = 40131;    // 910 ms VIS header
inline constexpr double kVisMs = 910.0;

class Modulator {
public:
    // Samples of the whole transmission: lead-in, header, picture, pause.
    static int64_t totalSamples(const ModeSpec& mode, double pauseSeconds);
    // Samples from the transmission start to the end of the picture.
    static int64_t pictureEndSample(const ModeSpec& mode);

    // Renders the transmission of the top-left width x height of `picture`
    // (pixels outside the view read as black) into `out`, writing at most
    // `capacity` samples. Returns the number written.
    static int64_t render(const ModeSpec& mode, const BitmapView& picture, double pauseSeconds, int16_t* out,
                          int64_t capacity);

    // Peak amplitude of the rendered tones.
    static constexpr double kAmplitude = 0.8 * 32767.0;
};

// A pause as the render takes it: not a number or negative is 0, at most 60 s.
double sanitisePauseSeconds(double pauseSeconds);

} // namespace sstv
