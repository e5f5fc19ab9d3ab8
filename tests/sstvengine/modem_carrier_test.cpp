// The carrier canceller on the demodulator's band signal: a whole
// transmission without a carrier passes untouched, sample for sample,
// however its lines repeat; a steady carrier is found before the header and
// taken off deep.
#include "modem/CarrierCanceller.h"
#include "modem/FmDemodulator.h"
#include "robust_support.h"

#include <complex>
#include <cstdio>
#include <gtest/gtest.h>

namespace sstv::test {
namespace {

// The band signal of a transmission of `picture` in the mode with VIS code
// `vis` through `channel`, as the decoder's demodulator gives it.
std::vector<DemodSample> bandSignal(int vis, const Picture& picture, const ChannelOptions& channel,
                                    FmDemodulator& demod) {
    GeneratorOptions clean = receiverOptions();
    clean.noiseLevel = 0.0;
    const std::vector<int16_t> audio =
        receive(generateIndependently(vis, picture.pixels, clean), clean.rate, channel);
    demod.configure(channel.rate);
    std::vector<DemodSample> z;
    demod.process(audio.data(), audio.size(), z);
    return z;
}

TEST(CarrierCanceller, WithoutACarrierNothingIsSubtracted) {
    // A chart and grey bars (every line the same: a comb of spectral lines
    // 2 to 7 Hz apart), clean and in noise, in a slow and a fast mode.
    struct Case {
        int vis;
        bool bars;
        double snrDb;
    };
    const Case cases[] = {
        {44, false, 10.0}, {44, true, 10.0}, {8, false, 10.0}, {8, true, std::nan("")}, {8, false, 0.0}};
    for (const Case& c : cases) {
        const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
        const Picture picture =
            c.bars ? Picture{greyBars(mode.width, mode.height)} : makeTestChart(mode.width, mode.height);
        ChannelOptions channel;
        channel.snrDb = c.snrDb;
        FmDemodulator demod;
        const std::vector<DemodSample> z = bandSignal(c.vis, picture, channel, demod);
        CarrierCanceller canceller;
        canceller.configure(demod.outputRate());
        size_t changed = 0, subtracting = 0;
        // As the decoder does: no search once the picture has begun (after
        // the second of silence and the header).
        const size_t pictureStart = static_cast<size_t>(1.95 * demod.outputRate());
        for (size_t j = 0; j < z.size(); ++j) {
            DemodSample s = z[j];
            const DemodSample in = s;
            canceller.setSearching(j < pictureStart);
            canceller.process(s);
            changed += s.re != in.re || s.im != in.im;
            subtracting += canceller.subtracting();
        }
        EXPECT_EQ(changed, 0u) << c.vis << (c.bars ? " bars " : " chart ") << c.snrDb;
        EXPECT_EQ(subtracting, 0u) << c.vis << (c.bars ? " bars " : " chart ") << c.snrDb;
    }
}

TEST(CarrierCanceller, ASteadyCarrierIsFoundBeforeTheHeaderAndTakenOffDeep) {
    // A carrier 10 dB under a Robot 36 picture over 5 dB of noise, from the
    // second of silence before the header on.
    constexpr int kVis = 8;
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(kVis))];
    for (const double hz : {1500.0, 2100.0}) {
        ChannelOptions channel;
        channel.snrDb = 5.0;
        channel.carrierHz = hz;
        channel.carrierDb = -10.0;
        FmDemodulator demod;
        const std::vector<DemodSample> z =
            bandSignal(kVis, makeTestChart(mode.width, mode.height), channel, demod);
        CarrierCanceller canceller;
        canceller.configure(demod.outputRate());
        const double rate = demod.outputRate();
        // The carrier's part of the input and of the output: their means
        // turned down by its tone over the picture's time.
        const std::complex<double> step =
            std::polar(1.0, -2.0 * M_PI * (hz - FmDemodulator::kCentreHz) / rate);
        std::complex<double> turn = 1.0, in, out;
        double firstSubtracting = -1.0;
        for (size_t j = 0; j < z.size(); ++j) {
            DemodSample s = z[j];
            canceller.process(s);
            if (canceller.subtracting() && firstSubtracting < 0.0)
                firstSubtracting = static_cast<double>(j) / rate;
            if (static_cast<double>(j) > 3.0 * rate) {
                in += std::complex<double>(z[j].re, z[j].im) * turn;
                out += std::complex<double>(s.re, s.im) * turn;
            }
            turn *= step;
            if (j % 1024 == 0)
                turn /= std::abs(turn);
        }
        const double depthDb = 20.0 * std::log10(std::abs(in) / std::abs(out));
        std::printf("carrier at %.0f Hz: taken off from %.2f s, followed at %.3f Hz, %.1f dB deep\n", hz,
                    firstSubtracting, canceller.frequencyHz(), depthDb);
        // Before the header, which begins after 1 s.
        EXPECT_GE(firstSubtracting, 0.0) << hz;
        EXPECT_LT(firstSubtracting, 1.0) << hz;
        EXPECT_NEAR(canceller.frequencyHz(), hz, 0.05);
        EXPECT_GT(depthDb, 30.0) << hz;
    }
}

} // namespace
} // namespace sstv::test
