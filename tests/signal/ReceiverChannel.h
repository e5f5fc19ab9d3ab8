// What a real receiver makes of a transmission: the path from a sender's
// sound card through the air and an SSB receiver into another sound card.
//
//   std::vector<int16_t> heard = receive(sent, 44100, channel);
//
// Every impairment is off by default, so a default channel only copies (or
// changes the rate). In order, the channel:
//  1. plays the samples on the sender's clock (senderPpm) and records them on
//     the receiver's (receiverPpm) at `rate`: a band-limited resampling, so
//     durations grow by (1 + receiverPpm) / (1 + senderPpm) in samples and
//     tones move the other way. Nothing else is delayed: an instant t of the
//     input (seconds on the sender's nominal clock) is at
//     t x (1 + receiverPpm) / (1 + senderPpm) x rate in the output's samples.
//     A receiver tuned tuningHz off (an SSB receiver's dial) then moves every
//     tone by that much, without delay.
//  2. fades the signal (propagation): a level that swings in dB between 0
//     and -fadeDepthDb at fadeHz, deepest at fadeDipSeconds (output time),
//     and a level step of stepDb from stepSeconds on.
//  3. adds the receiver's noise, band-limited to 300-2700 Hz as an SSB
//     receiver's filter delivers it, at snrDb: the signal's power (measured
//     before fading) over the noise's power within 300-2700 Hz; and an
//     interfering carrier at carrierHz, carrierDb against the signal's power,
//     drifting by carrierDriftHzPerS (a receiver's oscillator warming up).
//     With filterSignal the signal passes that same filter first, as it
//     does in a real receiver: its sidebands beyond the band are lost and
//     its tones are delayed by the filter's group delay (about a
//     millisecond, more towards the band's edges), which channelSampleOf()
//     does not count. Without it the noise alone is band-limited and the
//     signal arrives whole.
//  4. passes everything through the receiver's tilted audio response: a
//     gain linear in dB with frequency, 0 dB at 1900 Hz, rising by tiltDb
//     from 1100 to 2300 Hz (a positive tilt makes the low tones weaker; at
//     24 dB the 1100 Hz tone is 16 dB below the 1900 Hz one); and, on top
//     of it, a response that falls by lowFallDb from 1900 Hz down to
//     1200 Hz, linear in dB, flat above 1900 Hz and falling on as steeply
//     down to 1100 Hz (a negative lowFallDb rises the same way). A real
//     receiver's audio often falls so towards the low tones: the sync and
//     the header's bits arrive 15 to 30 dB under the leader. And a
//     receiver whose audio peaks at the leader's 1900 Hz (peakDb): 15 dB
//     down at 1300 Hz, 20 at 1200 and 26 at 1100 Hz and below, 22 dB down
//     at 2125 Hz and above, linear in dB between (each figure scaled by
//     peakDb / 22; a negative peakDb is the mirror image, a dip at
//     1900 Hz), with everything above 2000 Hz raised by highShelfDb on top.
//     Zero phase: it delays nothing. A response given point by point
//     (responsePoints: dB at each frequency, linear between and flat beyond
//     the ends) comes on top of them all.
//  5. an automatic gain control that droops (droopDb): after each step of
//     the signal's frequency the gain falls, linear in dB, by droopDb over
//     100 ms and holds there until the next step restores it, as a
//     receiver's AGC pulls a louder tone down once it has heard it. A step
//     is a move of 60 Hz or more in the frequency sent (over 1 ms), so a
//     picture's gradients make steps too, a flat area none.
//  6. scales the result so the signal's amplitude (before tilt and fading)
//     is `level` of full scale, rounds to 16 bits and clips.
// The same options and seed give the same samples.
#pragma once

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace sstv::test {

struct ChannelOptions {
    int rate = 44100;            // output rate in Hz (8000 to 96000)
    double level = 0.1;          // the signal's peak amplitude, of full scale
    double snrDb = std::nan(""); // in 300-2700 Hz; NaN: no noise
    double tiltDb = 0.0;         // response at 2300 Hz less that at 1100 Hz
    double lowFallDb = 0.0;      // response at 1900 Hz less that at 1200 Hz
    double peakDb = 0.0;         // response at 1900 Hz less that at 2125 Hz
    double highShelfDb = 0.0;    // response above 2000 Hz raised by this much
    std::vector<std::pair<double, double>> responsePoints; // {Hz, dB}, rising Hz; empty: none
    double droopDb = 0.0;        // the AGC's droop within 100 ms of a step; 0: none
    double fadeDepthDb = 0.0;    // 0: no fading
    double fadeHz = 0.5;
    double fadeDipSeconds = 0.0;
    double stepDb = 0.0; // 0: no step
    double stepSeconds = 0.0;
    double carrierHz = 0.0; // 0: no carrier
    double carrierDb = 0.0;
    double carrierDriftHzPerS = 0.0;
    bool filterSignal = false; // the receiver's band filter shapes the signal too
    double senderPpm = 0.0;    // the sender's sound card runs fast by this much
    double receiverPpm = 0.0;  // the receiver's sound card runs fast by this much
    double tuningHz = 0.0;     // every tone arrives this much higher
    uint32_t seed = 99;
};

std::vector<int16_t> receive(const std::vector<int16_t>& input, int inputRate, const ChannelOptions& channel);

// What the receiver gives when nothing is sent: `seconds` of its noise (and
// carrier, and tilt) as they would be around a signal of the options'
// level at their snrDb.
std::vector<int16_t> receiverNoise(double seconds, const ChannelOptions& channel);

// The gain in dB at each of `hz` of the receiver's audio response as the
// channel applies it (its filter's, which smooths the response's corners).
std::vector<double> responseGainDb(const std::vector<double>& hz, const ChannelOptions& channel);

// Where instant `seconds` of the input lies in the output, in samples.
double channelSampleOf(double seconds, const ChannelOptions& channel);

} // namespace sstv::test
