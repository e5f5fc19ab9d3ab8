#include "robust_support.h"

#include <cmath>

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

namespace {

ConditionResult decodeAudio(const ModeSpec& mode, const Picture& sent, const std::vector<int16_t>& audio,
                            int rate, const std::function<void(DecoderStateMachine&)>& setup) {
    ConditionResult r;
    DecoderStateMachine dec;
    const BitmapView view = r.picture.view();
    dec.newStream(rate, view);
    dec.setAutoSkew(true);
    if (setup)
        setup(dec);
    dec.process(audio.data(), audio.size(), view);
    dec.endOfInput(view);
    r.status = dec.status();
    r.psnr = psnr(modeView(mode, sent), r.picture, mode.width, mode.height);
    return r;
}

} // namespace

ConditionResult decodeUnder(int vis, const GeneratorOptions& options,
                            const std::function<void(DecoderStateMachine&)>& setup) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    return decodeAudio(mode, sent, generateIndependently(vis, sent.pixels, options), options.rate, setup);
}

ConditionResult decodeThrough(int vis, const ChannelOptions& channel,
                              const std::function<void(DecoderStateMachine&)>& setup,
                              const std::optional<Picture>& picture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = picture ? *picture : makeTestChart(mode.width, mode.height);
    GeneratorOptions clean = receiverOptions();
    clean.noiseLevel = 0.0;
    const std::vector<int16_t> audio = generateIndependently(vis, sent.pixels, clean);
    return decodeAudio(mode, sent, receive(audio, clean.rate, channel), channel.rate, setup);
}

double bandShift(const Picture& sent, const Picture& got, int width, int y0, int y1) {
    // Best horizontal shift in whole pixels, refined by a parabola through
    // the squared differences either side.
    double best = 0.0, bestErr = 1e300;
    std::vector<double> err;
    for (int s = -8; s <= 8; ++s) {
        double e = 0.0;
        for (int y = y0; y < y1; ++y)
            for (int x = 10; x < width - 10; ++x) {
                const uint32_t p = sent.at(x, y), q = got.at(x + s, y);
                for (int c = 0; c < 24; c += 8) {
                    const double d = double((p >> c) & 0xFF) - double((q >> c) & 0xFF);
                    e += d * d;
                }
            }
        err.push_back(e);
        if (e < bestErr)
            bestErr = e, best = s;
    }
    const int i = static_cast<int>(best) + 8;
    if (i > 0 && i < 16) {
        const double a = err[i - 1], b = err[i], c = err[i + 1];
        const double den = a - 2 * b + c;
        if (den > 0)
            best += 0.5 * (a - c) / den;
    }
    return best;
}

double slantPixels(const Picture& sent, const Picture& got, int width, int height) {
    return bandShift(sent, got, width, height * 3 / 4, height) - bandShift(sent, got, width, 0, height / 4);
}

} // namespace sstv::test
