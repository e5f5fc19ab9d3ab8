/*
 * Synthesises a table of tones and pauses with one running oscillator and can put it before a
 * transmission, whose samples are copied unscaled.
 */
#include "signal/VoxPreamble.h"

#include <cmath>

namespace sstv::test {

std::vector<int16_t> voxPreamble(int rate, double amplitude) {
    struct Tone {
        double hz, ms;
    };
    static constexpr Tone kTones[] = {{0.0, 90.0},     {1900.0, 100.0}, {1500.0, 100.0}, {1900.0, 100.0},
                                      {1500.0, 100.0}, {2300.0, 100.0}, {1500.0, 100.0}, {2300.0, 100.0},
                                      {1500.0, 100.0}, {1900.0, 50.0},  {0.0, 80.0}};
    std::vector<int16_t> out;
    double phase = 0.0, ms = 0.0;
    for (const Tone& t : kTones) {
        ms += t.ms;
        // Rounding the running total keeps errors from adding up: at 11025 Hz, 90 and 190 ms end
        // at samples 992 and 2095.
        const auto end = static_cast<size_t>(std::lround(ms / 1000.0 * rate));
        while (out.size() < end) {
            out.push_back(t.hz > 0.0 ? static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase))) : 0);
            // The phase carries into the next tone, so a frequency change makes no jump.
            phase = std::fmod(phase + 2.0 * M_PI * t.hz / rate, 2.0 * M_PI);
        }
    }
    return out;
}

std::vector<int16_t> withVoxPreamble(const std::vector<int16_t>& transmission, int rate, double amplitude) {
    std::vector<int16_t> out = voxPreamble(rate, amplitude);
    out.insert(out.end(), transmission.begin(), transmission.end());
    return out;
}

} // namespace sstv::test
