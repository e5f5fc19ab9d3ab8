// The receiver channel the robustness tests and the benchmarks decode
// through: its noise lies in the receiver's band at the asked ratio, its
// tilt, fading and carrier have the asked levels, and its clock errors move
// time and tones as two sound cards do without delaying anything.
#include "signal/ReceiverChannel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <vector>

namespace sstv::test {
namespace {

// A tone of `hz` from `from` to `to` seconds in `seconds` of silence.
std::vector<int16_t> toneBurst(int rate, double seconds, double hz, double from, double to,
                               double amplitude = 0.3) {
    std::vector<int16_t> out(static_cast<size_t>(seconds * rate), 0);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        if (t >= from && t < to)
            out[i] = static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::cos(2.0 * M_PI * hz * t)));
    }
    return out;
}

// Power of x[a, b) at `hz` as a sine of that frequency would have it.
double tonePower(const std::vector<int16_t>& x, size_t a, size_t b, double hz, int rate) {
    std::complex<double> sum = 0.0;
    for (size_t i = a; i < b; ++i)
        sum += double(x[i]) * std::polar(1.0, -2.0 * M_PI * hz * static_cast<double>(i) / rate);
    const double amp = 2.0 * std::abs(sum) / static_cast<double>(b - a);
    return amp * amp / 2.0;
}

double db(double ratio) {
    return 10.0 * std::log10(ratio);
}

// The noise's power per Hz between lowHz and highHz, from averaged
// Hann-windowed periodograms of x[a, b).
double density(const std::vector<int16_t>& x, size_t a, size_t b, int rate, double lowHz, double highHz) {
    constexpr size_t kN = 2048;
    std::vector<double> w(kN);
    double w2 = 0.0;
    for (size_t i = 0; i < kN; ++i)
        w[i] = 0.5 - 0.5 * std::cos(2.0 * M_PI * static_cast<double>(i) / kN), w2 += w[i] * w[i];
    const int k1 = static_cast<int>(std::ceil(lowHz * kN / rate)),
              k2 = static_cast<int>(std::floor(highHz * kN / rate));
    double sum = 0.0;
    int blocks = 0;
    for (size_t s = a; s + kN <= b; s += kN, ++blocks) {
        for (int k = k1; k <= k2; ++k) {
            std::complex<double> y = 0.0;
            for (size_t i = 0; i < kN; ++i)
                y += x[s + i] * w[i] * std::polar(1.0, -2.0 * M_PI * k * static_cast<double>(i) / kN);
            sum += 2.0 * std::norm(y) / (kN * w2);
        }
    }
    return sum / blocks / ((k2 - k1 + 1) * static_cast<double>(rate) / kN);
}

TEST(ReceiverChannel, NoiseFillsTheReceiverBandAtTheAskedRatio) {
    // One second of tone sets the signal's power; the silence after it holds
    // only the receiver's noise.
    for (const int rate : {11025, 48000}) {
        ChannelOptions c;
        c.rate = rate;
        c.snrDb = -3.0;
        const std::vector<int16_t> out = receive(toneBurst(rate, 7.0, 1900.0, 0.0, 1.0), rate, c);
        const double signal = tonePower(out, rate / 10, rate * 9 / 10, 1900.0, rate);
        const size_t a = static_cast<size_t>(1.5 * rate), b = out.size();
        const double perHz = density(out, a, b, rate, 300.0, 2700.0);
        EXPECT_NEAR(db(signal / (perHz * 2400.0)), -3.0, 0.3) << rate;
        // Flat inside the band, gone outside it.
        for (const double hz : {600.0, 1500.0, 2400.0})
            EXPECT_NEAR(db(density(out, a, b, rate, hz - 100.0, hz + 100.0) / perHz), 0.0, 0.5)
                << rate << " " << hz;
        EXPECT_LT(db(density(out, a, b, rate, 20.0, 120.0) / perHz), -25.0) << rate;
        EXPECT_LT(db(density(out, a, b, rate, 3800.0, 4800.0) / perHz), -25.0) << rate;
        // The signal's amplitude is the asked level of full scale.
        EXPECT_NEAR(std::sqrt(2.0 * signal) / 32767.0, c.level, 0.005) << rate;
    }
}

TEST(ReceiverChannel, TheBandFilterShapesTheSignalOnlyWhenAsked) {
    // A tone's level through the channel against its level sent, with the
    // signal filtered and without; no noise, so the tone is all there is.
    const int rate = 22050;
    struct Case {
        double hz;
        bool inBand; // passes the filter within 1 dB; outside, 25 dB down or more
    };
    for (const Case k : {Case{700.0, true}, Case{1900.0, true}, Case{2500.0, true}, Case{120.0, false},
                         Case{3600.0, false}, Case{5000.0, false}}) {
        const std::vector<int16_t> in = toneBurst(rate, 2.0, k.hz, 0.0, 2.0);
        const double sent = tonePower(in, rate / 2, rate * 3 / 2, k.hz, rate);
        for (const bool filtered : {false, true}) {
            ChannelOptions c;
            c.rate = rate;
            c.level = 0.3;
            c.filterSignal = filtered;
            const std::vector<int16_t> out = receive(in, rate, c);
            const double got = db(tonePower(out, rate / 2, rate * 3 / 2, k.hz, rate) / sent);
            if (!filtered || k.inBand)
                EXPECT_NEAR(got, 0.0, 1.0) << k.hz << " filtered " << filtered;
            else
                EXPECT_LT(got, -25.0) << k.hz;
        }
    }
}

TEST(ReceiverChannel, TiltFadingStepAndCarrierHaveTheirLevels) {
    const int rate = 22050;
    // Three tones one after the other, 0.5 s each.
    std::vector<int16_t> in(static_cast<size_t>(1.5 * rate));
    const double tones[3] = {1100.0, 1900.0, 2300.0};
    for (size_t i = 0; i < in.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        in[i] =
            static_cast<int16_t>(std::lround(9000.0 * std::cos(2.0 * M_PI * tones[i * 3 / in.size()] * t)));
    }
    for (const double tiltDb : {14.0, 24.0}) {
        ChannelOptions c;
        c.rate = rate;
        c.tiltDb = tiltDb;
        const std::vector<int16_t> out = receive(in, rate, c);
        auto level = [&](int i) {
            const size_t a = static_cast<size_t>((0.5 * i + 0.1) * rate),
                         b = a + static_cast<size_t>(0.3 * rate);
            return tonePower(out, a, b, tones[i], rate);
        };
        EXPECT_NEAR(db(level(0) / level(1)), -tiltDb * 800.0 / 1200.0, 0.5) << tiltDb;
        EXPECT_NEAR(db(level(2) / level(1)), tiltDb * 400.0 / 1200.0, 0.5) << tiltDb;
    }

    // Fading deepest at 1.0 s, 10 dB weaker from 1.25 s on; a carrier 6 dB
    // under the signal.
    ChannelOptions c;
    c.rate = rate;
    c.fadeDepthDb = 25.0;
    c.fadeHz = 0.5;
    c.fadeDipSeconds = 1.0;
    c.stepDb = -10.0;
    c.stepSeconds = 1.25;
    c.carrierHz = 1000.0;
    c.carrierDb = -6.0;
    const std::vector<int16_t> out = receive(toneBurst(rate, 3.0, 1900.0, 0.0, 3.0), rate, c);
    auto at = [&](double seconds, double hz) {
        const auto a = static_cast<size_t>((seconds - 0.01) * rate),
                   b = static_cast<size_t>((seconds + 0.01) * rate);
        return tonePower(out, a, b, hz, rate);
    };
    const double top = at(0.0 + 0.01, 1900.0);
    EXPECT_NEAR(db(at(1.0, 1900.0) / top), -25.0, 0.5);
    EXPECT_NEAR(db(at(0.5, 1900.0) / top), -12.5, 0.5);
    EXPECT_NEAR(db(at(2.0, 1900.0) / top), -10.0, 0.5); // the fade back at 0 dB, the step still down
    EXPECT_NEAR(db(tonePower(out, 0, out.size(), 1000.0, rate) / (0.5 * std::pow(0.1 * 32767.0, 2))), -6.0,
                0.3);
}

TEST(ReceiverChannel, ClockErrorsMoveTimeAndTonesWithoutDelay) {
    // A tone burst from 1 to 3 s with raised-cosine edges: its centre of
    // energy must land where the clocks put it, at every rate, through the
    // tilt too; its steady middle gives the tone's frequency.
    struct Row {
        int inRate, rate;
        double senderPpm, receiverPpm, tiltDb;
    };
    const Row rows[] = {
        {44100, 44100, 0.0, 0.0, 0.0},        {44100, 11025, 0.0, 0.0, 0.0},
        {44100, 22050, 800.0, 0.0, 24.0},     {11025, 48000, 0.0, -1000.0, 0.0},
        {48000, 44100, -500.0, 1000.0, 14.0}, {44100, 48000, 300.0, 300.0, 0.0},
    };
    for (const Row& r : rows) {
        const double hz = 1700.0, centre = 2.0, edge = 0.2;
        std::vector<int16_t> in(static_cast<size_t>(4.0 * r.inRate));
        for (size_t i = 0; i < in.size(); ++i) {
            const double t = static_cast<double>(i) / r.inRate;
            const double d = std::clamp((1.0 - std::fabs(t - centre)) / edge, 0.0, 1.0);
            const double env = 0.5 - 0.5 * std::cos(M_PI * d);
            in[i] = static_cast<int16_t>(std::lround(9000.0 * env * std::cos(2.0 * M_PI * hz * t)));
        }
        ChannelOptions c;
        c.rate = r.rate;
        c.senderPpm = r.senderPpm;
        c.receiverPpm = r.receiverPpm;
        c.tiltDb = r.tiltDb;
        const std::vector<int16_t> out = receive(in, r.inRate, c);
        double e = 0.0, et = 0.0;
        for (size_t i = 0; i < out.size(); ++i) {
            const double p = double(out[i]) * out[i];
            e += p, et += p * static_cast<double>(i);
        }
        const std::string what = std::to_string(r.inRate) + " -> " + std::to_string(r.rate);
        EXPECT_NEAR(et / e, channelSampleOf(centre, c), 0.5) << what;
        // The tone's phase against the nominal tone turns at (ratio - 1) x hz
        // (under half a turn between two 0.1 s windows 0.15 s apart).
        const double ratio = (1.0 + r.senderPpm * 1e-6) / (1.0 + r.receiverPpm * 1e-6);
        const auto phaseAt = [&](double seconds) {
            const auto from = static_cast<size_t>(channelSampleOf(seconds, c));
            std::complex<double> s = 0.0;
            for (size_t i = from; i < from + static_cast<size_t>(r.rate / 10); ++i)
                s += double(out[i]) * std::polar(1.0, -2.0 * M_PI * hz * static_cast<double>(i) / r.rate);
            return std::arg(s);
        };
        const double turned = std::remainder(phaseAt(centre + 0.075) - phaseAt(centre - 0.075), 2.0 * M_PI);
        const double gap = (channelSampleOf(centre + 0.075, c) - channelSampleOf(centre - 0.075, c)) / r.rate;
        EXPECT_NEAR(turned / (2.0 * M_PI * gap), (ratio - 1.0) * hz, 0.02) << what;
    }
}

TEST(ReceiverChannel, AMistunedReceiverMovesEveryToneWithoutDelay) {
    // Each tone arrives whole at its new place, nothing stays at the old one
    // or turns up at the mirror image, and a burst is heard when it was sent.
    constexpr int kRate = 44100;
    for (const double tuning : {-80.0, 150.0}) {
        for (const double hz : {1100.0, 1900.0, 2300.0}) {
            const std::vector<int16_t> in = toneBurst(kRate, 3.0, hz, 1.0, 2.0, 0.1);
            ChannelOptions c;
            c.tuningHz = tuning;
            c.level = 0.1;
            const std::vector<int16_t> out = receive(in, kRate, c);
            const size_t a = static_cast<size_t>(1.2 * kRate), b = static_cast<size_t>(1.8 * kRate);
            const double sent = tonePower(in, a, b, hz, kRate);
            const std::string what = std::to_string(hz) + " Hz, " + std::to_string(tuning) + " Hz off";
            EXPECT_NEAR(db(tonePower(out, a, b, hz + tuning, kRate) / sent), 0.0, 0.1) << what;
            EXPECT_LT(db(tonePower(out, a, b, hz, kRate) / sent), -40.0) << what;
            EXPECT_LT(db(tonePower(out, a, b, hz - tuning, kRate) / sent), -40.0) << what;
            double e = 0.0, et = 0.0;
            for (size_t i = 0; i < out.size(); ++i) {
                const double p = double(out[i]) * out[i];
                e += p, et += p * static_cast<double>(i);
            }
            EXPECT_NEAR(et / e / kRate, 1.5, 0.001) << what;
        }
    }
}

} // namespace
} // namespace sstv::test
