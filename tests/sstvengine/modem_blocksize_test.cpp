// Decoding does not depend on how the input is cut into blocks, and the
// decode states of one picture run as the program relies on.
#include "modem_test_support.h"
#include "signal/IndependentGenerator.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

// The 4096-sample decode is the reference, and the smaller cuts must equal it bit for bit, not
// just look alike. Any decoder state that advanced per call instead of per sample would show up as
// a differing pixel.
TEST(BlockSize, OneHundredAndFourThousandSamplesPerCallGiveTheSamePicture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))];
    Picture chart = makeTestChart(mode.width, mode.height);
    GeneratorOptions o;
    o.rate = 11025;
    const std::vector<int16_t> audio = generateIndependently(mode.visCode, chart.pixels, o);
    const DecodeResult big = decodeSamples(audio, o.rate, 4096);
    ASSERT_EQ(big.status.state, SSTV_DECODE_FINISHED);
    // Without this floor the comparisons below could pass on pictures that were all equally bad.
    ASSERT_GT(psnr(modeView(mode, chart), big.picture, mode.width, mode.height), 35.0);
    // With one sample per call, no step can count on a whole window arriving at once; 100 does not
    // divide 4096, so its cuts mostly fall elsewhere than the reference's.
    for (size_t block : {size_t{1}, size_t{100}}) {
        const DecodeResult r = decodeSamples(audio, o.rate, block);
        EXPECT_EQ(r.picture.pixels, big.picture.pixels) << block;
        EXPECT_EQ(r.status.numLinesReceived, big.status.numLinesReceived);
    }
}

// The whole list is compared, so a skipped, repeated or extra state fails the test just as a wrong
// one does.
TEST(DecodeStates, OnePictureRunsWaitingStartingReceivingFinished) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, chart, 1.0);
    const DecodeResult r = decodeSamples(audio, 44100, 512);
    EXPECT_EQ(r.states,
              (std::vector<uint32_t>{SSTV_DECODE_IDLE, SSTV_DECODE_WAITING_FOR_VIS, SSTV_DECODE_STARTING,
                                     SSTV_DECODE_RECEIVING, SSTV_DECODE_FINISHED}));
}

// A finished picture stays until the caller takes it: only setState(SSTV_DECODE_IDLE) releases the
// decoder here, so sound fed before that call must neither change the state nor count another
// image.
TEST(DecodeStates, FinishedHoldsUntilSetIdleThenListensAgain) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(mode.width, mode.height);
    std::vector<int16_t> audio = renderWithModulator(mode, chart, 1.0);
    DecoderStateMachine dec;
    Picture out;
    dec.newStream(44100, out.view());
    dec.process(audio.data(), audio.size(), out.view());
    ASSERT_EQ(dec.status().state, SSTV_DECODE_FINISHED);
    // More input (silence) does not end the hold, nor does a second header.
    dec.process(audio.data(), audio.size() / 2, out.view());
    EXPECT_EQ(dec.status().state, SSTV_DECODE_FINISHED);
    EXPECT_EQ(dec.status().startNewImage, 1u);
    dec.setState(SSTV_DECODE_IDLE);
    // Setting the state does not itself start listening; the decoder stays idle until the next
    // process call, here 0.1 s of silence, moves it on to waiting.
    EXPECT_EQ(dec.status().state, SSTV_DECODE_IDLE);
    std::vector<int16_t> silence(4410, 0);
    dec.process(silence.data(), silence.size(), out.view());
    EXPECT_EQ(dec.status().state, SSTV_DECODE_WAITING_FOR_VIS);
}

// The mode is changed at half the samples, with the picture under way. The decoder must finish in
// the mode it began with, although modeIndex ends at the 0 passed to changeMode.
TEST(DecodeStates, ModeChangeDuringAPictureDoesNotRestartIt) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, chart, 1.0);
    DecoderStateMachine dec;
    Picture out;
    dec.newStream(44100, out.view());
    const size_t half = audio.size() / 2;
    dec.process(audio.data(), half, out.view());
    ASSERT_EQ(dec.status().state, SSTV_DECODE_RECEIVING);
    // Kept so that the larger count at the end shows lines being added after the change.
    const uint32_t lines = dec.status().numLinesReceived;
    dec.changeMode(0);
    dec.process(audio.data() + half, audio.size() - half, out.view());
    EXPECT_EQ(dec.status().state, SSTV_DECODE_FINISHED);
    EXPECT_GT(dec.status().numLinesReceived, lines);
    EXPECT_EQ(dec.status().startNewImage, 1u);
    EXPECT_EQ(dec.status().modeIndex, 0u);
    EXPECT_GT(psnr(chart, out, mode.width, mode.height), 35.0);
}

TEST(DecodeStates, ManualStartFindsTheLinesWithoutAHeader) {
    // Start kind 1: the picture starts at the first sample, somewhere inside
    // the first line; the line phase comes from the syncs.
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(44))];
    Picture chart = makeTestChart(mode.width, mode.height);
    std::vector<int16_t> audio = renderWithModulator(mode, chart, 1.0);
    const size_t skip = 62181 + 2 * 19688 + 5000; // two lines and a bit into the picture
    std::vector<int16_t> tail(audio.begin() + static_cast<long>(skip), audio.end());
    const DecodeResult r = decodeSamples(tail, 44100, 4096, 1, 0);
    EXPECT_EQ(r.status.state, SSTV_DECODE_FINISHED);
    // The first whole line received is picture line 3, drawn at row 0.
    Picture shifted;
    // Only height - 3 rows have a source line; the comparison below covers height - 4, so the
    // unfilled rows at the bottom do not count.
    for (int y = 0; y + 3 < mode.height; ++y)
        for (int x = 0; x < mode.width; ++x)
            shifted.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = chart.at(x, y + 3);
    EXPECT_GT(psnr(shifted, r.picture, mode.width, mode.height - 4), 35.0);
}

// Unlike a finished picture, a stopped one is not held: two seconds of silence bring the decoder
// back to waiting without a setState call. The empty view means the whole run has no bitmap to
// draw into.
TEST(DecodeStates, StopDuringAPictureLeavesImageDone) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(4))];
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, chart, 1.0);
    DecoderStateMachine dec;
    dec.newStream(44100, BitmapView{});
    dec.process(audio.data(), audio.size() / 2, BitmapView{});
    dec.stop();
    EXPECT_EQ(dec.status().state, SSTV_DECODE_IMAGE_DONE);
    std::vector<int16_t> silence(2 * 44100, 0);
    dec.process(silence.data(), silence.size(), BitmapView{});
    EXPECT_EQ(dec.status().state, SSTV_DECODE_WAITING_FOR_VIS);
}

} // namespace
} // namespace sstv::test
