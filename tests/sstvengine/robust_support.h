// Shared pieces of the tests under receiving conditions: one transmission
// from the independent generator, decoded the way a station decodes a file,
// compared with what the mode can carry.
#pragma once

#include "modem/FmDemodulator.h"
#include "modem/FrequencyTrack.h"
#include "modem/VisDetector.h"
#include "modem_test_support.h"
#include "signal/IndependentGenerator.h"
#include "signal/PictureMeasures.h"
#include "signal/ReceiverChannel.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sstv::test {

struct ConditionResult {
    double psnr = 0.0;
    DecodeStatus status;
    Picture picture;
};

// Sends the test chart in the mode with VIS code `vis` under `options` and
// decodes it; `setup` may change the decoder's settings before the input.
ConditionResult decodeUnder(int vis, const GeneratorOptions& options,
                            const std::function<void(DecoderStateMachine&)>& setup = {});
// The same through a real receiver: the generator's clean transmission
// (options at their measuring values, no noise) passed through `channel`.
// `picture` (the test chart when empty) is the picture sent.
ConditionResult decodeThrough(int vis, const ChannelOptions& channel,
                              const std::function<void(DecoderStateMachine&)>& setup = {},
                              const std::optional<Picture>& picture = std::nullopt);

// Decodes `audio` at `rate`, heard from a transmission of `sent` in `mode`,
// the way a station decodes a file.
ConditionResult decodeHeard(const ModeSpec& mode, const Picture& sent, const std::vector<int16_t>& audio,
                            int rate, const std::function<void(DecoderStateMachine&)>& setup = {});

// A picture of one colour (0xRRGGBB) over the mode's size.
Picture flatField(const ModeSpec& mode, uint32_t rgb);

// The options of the measurements: 44.1 kHz, an amplitude that leaves room
// for the noise of the worst rows without clipping.
GeneratorOptions receiverOptions();

// The horizontal shift in pixels (to a fraction, by a parabola through the
// best whole shift) that best lines rows y0..y1 of `got` up with `sent`,
// within 8 pixels either way.
double bandShift(const Picture& sent, const Picture& got, int width, int y0, int y1);

// How far the picture's columns lean: the mean horizontal shift in pixels of
// the bottom quarter against the top quarter (0 for a straight picture).
double slantPixels(const Picture& sent, const Picture& got, int width, int height);

// Listens to `heard` (at `rate`) as the decoder does before a picture and
// gives what measure(track, header, demod) makes of the first VIS header
// found; nothing when none is.
template <class Measure>
auto atFirstHeader(const std::vector<int16_t>& heard, int rate, Measure measure)
    -> std::optional<decltype(measure(std::declval<const FrequencyTrack&>(), std::declval<const VisHeader&>(),
                                      std::declval<const FmDemodulator&>()))> {
    FmDemodulator demod;
    demod.configure(rate);
    VisDetector vis;
    vis.configure(demod.outputRate(), demod);
    FrequencyTrack track;
    track.setRate(demod.outputRate());
    std::vector<DemodSample> out;
    demod.process(heard.data(), heard.size(), out);
    for (size_t j = 0; j < out.size(); ++j) {
        track.push(out[j]);
        if (vis.push(static_cast<int64_t>(j), out[j]))
            return measure(track, vis.header(), demod);
    }
    return std::nullopt;
}

} // namespace sstv::test
