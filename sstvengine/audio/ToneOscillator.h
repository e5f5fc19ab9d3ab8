// The steady tone of the sound output, made on the output's own thread at the
// device's rate: it takes over from the queued sound the moment it is keyed
// and hands back the moment it is released, whatever has been rendered ahead.
// It rises and falls over 5 ms (a raised cosine), so keying it never clicks.
#pragma once

#include <cstddef>

namespace sstv::audio {

class ToneOscillator {
public:
    // Frames per second of the device; a change of frequency keeps the phase.
    void setRate(double framesPerSecond);
    // Fills out with n frames of the tone heading for targetHz (0: fading out
    // to silence, which stays 0 once reached), floats in [-1, 1].
    void render(float* out, std::size_t n, double targetHz);
    // Whether anything of the tone is still sounding (it may be fading out).
    bool sounding() const { return ramp_ > 0.0; }

private:
    double rate_ = 44100.0;
    double currentHz_ = 0.0;
    double phase_ = 0.0;
    double ramp_ = 0.0; // 0 silent .. 1 full
};

} // namespace sstv::audio
