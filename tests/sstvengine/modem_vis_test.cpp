// VIS headers: every code, the parity rules, the threshold, ignored codes.
#include "modem/FmDemodulator.h"
#include "modem/VisDetector.h"
#include "modem_test_support.h"
#include "signal/IndependentGenerator.h"

#include <bit>
#include <gtest/gtest.h>
#include <optional>

namespace sstv::test {
namespace {

// Runs the detector over a header from the independent generator (after
// `silence` seconds of quiet, as while a picture is received when
// `receiving`).
std::optional<VisHeader> detect(int code, bool parityBit, int required = 1500, double noise = 0.0,
                                double silence = 1.5, bool receiving = false) {
    GeneratorOptions o;
    o.rate = 44100;
    o.signalNoise = noise;
    o.silenceBefore = silence;
    const std::vector<int16_t> audio = generateVisOnly(code, parityBit, o);
    FmDemodulator demod;
    demod.configure(o.rate);
    VisDetector vis;
    vis.configure(demod.outputRate(), demod);
    vis.setRequiredQuality(required);
    vis.setReceiving(receiving);
    std::vector<DemodSample> f;
    demod.process(audio.data(), audio.size(), f);
    for (size_t j = 0; j < f.size(); ++j)
        if (vis.push(static_cast<int64_t>(j), f[j]))
            return vis.header();
    return std::nullopt;
}

bool evenParityBit(int code) {
    return std::popcount(static_cast<unsigned>(code)) % 2 == 1;
}

TEST(Vis, EveryCodeIsReadWithItsParity) {
    for (int code = 0; code < 128; ++code) {
        const bool sentParity = code == 6 ? !evenParityBit(code) : evenParityBit(code);
        const auto h = detect(code, sentParity);
        ASSERT_TRUE(h.has_value()) << code;
        EXPECT_EQ(h->code, code);
        EXPECT_TRUE(h->parityOk) << code;
        EXPECT_GT(h->quality, 2800) << code;
    }
}

TEST(Vis, ParityExceptionsAndWrongParity) {
    struct Row {
        int code;
        bool parityBit;
        bool parityOk;
        bool acceptable;
    };
    const Row rows[] = {
        {6, true, true, true},                           // B/W 12 as sent: 0x86, odd parity
        {6, false, false, true},                         // even parity on B/W 12: a known mode, clean tones
        {44, false, false, true},                        // Martin M1 with a wrong parity bit, clean
        {44, true, true, true},   {1, true, true, true}, // no mode of ours, right parity: heard (and ignored)
        {1, false, false, false},                        // no mode and wrong parity: not a header
    };
    for (const Row& r : rows) {
        const auto h = detect(r.code, r.parityBit);
        ASSERT_TRUE(h.has_value()) << r.code;
        EXPECT_EQ(h->parityOk, r.parityOk) << r.code;
        EXPECT_EQ(visHeaderAcceptable(*h), r.acceptable) << r.code;
    }
}

TEST(Vis, WhileAPictureIsReceivedAHeaderIsFoundAsBefore) {
    // The search then steps 8 ms at a time until something looks like a
    // header: wherever the header falls between two steps (the silence
    // before it moves it through a step, a millisecond at a time), clean
    // or noisy, it is taken with the same code, about the same quality and
    // the same start as by the full search: within a sample (a tenth of a
    // Martin M1 pixel), since in noise the best-scoring of the positions
    // looked at, where the leader's tone is read, may be another one.
    for (const double noise : {0.0, 0.25}) {
        for (int shiftMs = 0; shiftMs < 8; ++shiftMs) {
            SCOPED_TRACE("noise " + std::to_string(noise) + ", shift " + std::to_string(shiftMs) + " ms");
            const double silence = 1.5 + shiftMs / 1000.0;
            const auto full = detect(44, false, 500, noise, silence, false);
            const auto sparse = detect(44, false, 500, noise, silence, true);
            ASSERT_TRUE(full.has_value());
            ASSERT_TRUE(sparse.has_value());
            EXPECT_EQ(sparse->code, full->code);
            EXPECT_NEAR(sparse->imageStart, full->imageStart, 1.0);
            EXPECT_NEAR(sparse->quality, full->quality, 50);
        }
    }
}

TEST(Vis, StricterThresholdRejectsNoisierHeaders) {
    // The same noisy header: taken under a lenient threshold, refused under
    // a strict one; its quality sits between.
    const auto lenient = detect(44, false, 500, 0.25);
    ASSERT_TRUE(lenient.has_value());
    EXPECT_LT(lenient->quality, 2900);
    EXPECT_FALSE(detect(44, false, lenient->quality + 100, 0.25).has_value());
    EXPECT_TRUE(detect(44, false, lenient->quality - 100, 0.25).has_value());
    // And a clean header scores above the noisy one.
    EXPECT_GT(detect(44, false)->quality, lenient->quality);
}

TEST(Vis, ModeNotToDecodeIsReportedAsIgnoredAndGivesNoPicture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(36))];
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, chart);
    DecoderStateMachine dec;
    Picture out;
    const Picture blank = out;
    dec.newStream(44100, out.view());
    dec.setDontDecode({44, 36});
    dec.process(audio.data(), audio.size(), out.view());
    dec.endOfInput(out.view());
    EXPECT_EQ(dec.status().didIgnoreVisMode, 37u);
    EXPECT_EQ(dec.status().startNewImage, 0u);
    EXPECT_EQ(dec.status().state, SSTV_DECODE_WAITING_FOR_VIS);
    EXPECT_EQ(out.pixels, blank.pixels);
}

TEST(Vis, UnknownCodeIsNeitherReportedNorStartedEvenWhenListed) {
    // Only a mode not to decode is reported as ignored: a code naming no
    // mode is no transmission the program could have meant to skip.
    GeneratorOptions o;
    const std::vector<int16_t> audio = generateVisOnly(1, true, o);
    for (const bool listed : {false, true}) {
        DecoderStateMachine dec;
        if (listed)
            dec.setDontDecode({1});
        dec.newStream(o.rate, BitmapView{});
        dec.process(audio.data(), audio.size(), BitmapView{});
        EXPECT_EQ(dec.status().didIgnoreVisMode, 0u) << listed;
        EXPECT_EQ(dec.status().startNewImage, 0u) << listed;
    }
}

TEST(Vis, AutomaticModeFollowsTheHeaderAndManualModeKeepsItsOwn) {
    const ModeSpec& r24 = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(r24.width, r24.height);
    const std::vector<int16_t> audio = renderWithModulator(r24, chart);
    for (bool autoMode : {true, false}) {
        DecoderStateMachine dec;
        dec.newStream(44100, BitmapView{});
        dec.changeMode(0);
        dec.setAutoMode(autoMode);
        dec.process(audio.data(), 100000, BitmapView{});
        EXPECT_EQ(dec.status().modeIndex, autoMode ? static_cast<uint32_t>(modeIndexForVis(4)) : 0u);
        EXPECT_EQ(dec.status().startNewImage, 1u);
    }
}

TEST(Vis, AutomaticStartOffListensButStartsNothing) {
    const ModeSpec& r24 = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(r24.width, r24.height);
    const std::vector<int16_t> audio = renderWithModulator(r24, chart);
    DecoderStateMachine dec;
    dec.newStream(44100, BitmapView{});
    dec.setAutoReceive(false);
    dec.process(audio.data(), audio.size(), BitmapView{});
    EXPECT_EQ(dec.status().state, SSTV_DECODE_IDLE);
    EXPECT_EQ(dec.status().startNewImage, 0u);
}

} // namespace
} // namespace sstv::test
