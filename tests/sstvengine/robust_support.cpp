/*
 * Builds test pictures, runs a transmission through the decoder in one call and scores what comes
 * out. decodeUnder and decodeThrough differ in where the impairments come in: the generator's own
 * options for the first, a receiver channel behind a generator with its noise level at 0 for the
 * second. Both end in decodeHeard, which feeds the decoder, closes the input and only then reads
 * the status and the PSNR.
 */
#include "robust_support.h"

namespace sstv::test {

GeneratorOptions receiverOptions() {
    GeneratorOptions o;
    o.rate = 44100;
    o.amplitude = 0.08;
    o.silenceBefore = 1.0;
    o.noiseAfter = 1.0;
    o.seed = 1234;
    return o;
}

Picture flatField(const ModeSpec& mode, uint32_t rgb) {
    Picture p;
    for (int y = 0; y < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x)
            p.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = 0xFF000000u | rgb;
    return p;
}

ConditionResult decodeHeard(const ModeSpec& mode, const Picture& sent, const std::vector<int16_t>& audio,
                            int rate, const std::function<void(DecoderStateMachine&)>& setup) {
    ConditionResult r;
    DecoderStateMachine dec;
    const BitmapView view = r.picture.view();
    dec.newStream(rate, view);
    dec.setAutoSkew(true);
    // Runs after newStream and setAutoSkew(true), so a test can switch automatic skew off again.
    if (setup)
        setup(dec);
    dec.process(audio.data(), audio.size(), view);
    dec.endOfInput(view);
    r.status = dec.status();
    r.psnr = psnr(modeView(mode, sent), r.picture, mode.width, mode.height);
    return r;
}

ConditionResult decodeUnder(int vis, const GeneratorOptions& options,
                            const std::function<void(DecoderStateMachine&)>& setup) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    return decodeHeard(mode, sent, generateIndependently(vis, sent.pixels, options), options.rate, setup);
}

ConditionResult decodeThrough(int vis, const ChannelOptions& channel,
                              const std::function<void(DecoderStateMachine&)>& setup,
                              const std::optional<Picture>& picture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = picture ? *picture : makeTestChart(mode.width, mode.height);
    GeneratorOptions clean = receiverOptions();
    clean.noiseLevel = 0.0;
    const std::vector<int16_t> audio = generateIndependently(vis, sent.pixels, clean);
    return decodeHeard(mode, sent, receive(audio, clean.rate, channel), channel.rate, setup);
}

double bandShift(const Picture& sent, const Picture& got, int width, int y0, int y1) {
    return rowShift(sent.pixels, got.pixels, width, y0, y1, 8, 10);
}

double slantPixels(const Picture& sent, const Picture& got, int width, int height) {
    // Taking the top's shift away cancels an offset common to all rows. The quarters' centres lie
    // 3/4 of the height apart, so an even lean of 4 pixels over the whole height reads as 3.
    return bandShift(sent, got, width, height * 3 / 4, height) - bandShift(sent, got, width, 0, height / 4);
}

} // namespace sstv::test
