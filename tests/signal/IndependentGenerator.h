// A second SSTV signal generator, written independently of the modulator so
// the decoder is tested against other habits than its own: it works from
// its own description of the modes (the published timing facts), steps the
// frequency at whole output samples instead of integrating across them,
// starts at another phase, sends at another amplitude and rate, jitters
// every line start a little (keeping the average line time exact), and puts
// silence and faint noise around the transmission.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

namespace sstv::test {

struct GeneratorOptions {
    int rate = 48000;
    double amplitude = 0.3;     // of full scale
    double startPhase = 1.234;  // radians
    double lineJitterMs = 0.02; // uniform +/- per line start
    double silenceBefore = 1.5; // seconds
    double noiseAfter = 1.0;    // seconds
    double noiseLevel = 0.01;   // of full scale, rms, in the silence around
    double signalNoise = 0.0;   // of full scale, rms, on the transmission
    // Receiver conditions. snrDb: white noise everywhere (it replaces the two
    // noise levels above) at this ratio of the signal's power to the noise
    // power in a 3 kHz band; NaN for none. clockPpm: the sound card's clock
    // runs fast by this much (more samples per second of signal, tones a
    // hair higher). tuningHz: every tone is off by this much. fadeDepth /
    // fadeHz: the amplitude dips by up to fadeDepth (0..1) at fadeHz.
    double snrDb = std::nan("");
    double clockPpm = 0.0;
    double tuningHz = 0.0;
    double fadeDepth = 0.0;
    double fadeHz = 0.5;
    // The signal stops after this share of the lines and only noise (as
    // strong as the signal was) follows for the rest of the picture's time.
    double signalUntil = 1.0;
    // Lines whose sync pulses are left out (sent as black instead).
    std::vector<int> linesWithoutSync;
    bool bwSyncWithoutPorch = true; // B/W and Robot 24: an 8 ms sync
    // The 10 ms break at 1,200 Hz between the two leaders; some senders leave
    // it out and send one 610 ms leader.
    bool leaderBreak = true;
    uint32_t seed = 7;
};

// The samples of a whole transmission of the top-left part of `argb`
// (1024-pixel rows of 0xAARRGGBB) in the mode with VIS code `vis`.
// visParityFlip sends the parity bit inverted.
std::vector<int16_t> generateIndependently(int vis, const std::vector<uint32_t>& argb,
                                           const GeneratorOptions& options, bool visParityFlip = false);

// Only the VIS header (with the options' silence and noise around it).
// The noise rms (of full scale) that gives options.snrDb at options.amplitude.
double noiseRmsForSnr(const GeneratorOptions& options);

std::vector<int16_t> generateVisOnly(int vis, bool parityBit, const GeneratorOptions& options,
                                     double toneNoiseHz = 0.0);

} // namespace sstv::test
