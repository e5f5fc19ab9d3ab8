// The live transmission is made piece by piece on the sound thread: it must
// be the modulator's transmission sample for sample, however the sound
// output slices its requests, and it must not follow later changes of the
// caller's bitmap.
#include "modem/Modulator.h"
#include "modem/TransmissionRenderer.h"
#include "modem_test_support.h"

#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

// Reads the whole transmission in requests of the given sizes, in turn.
std::vector<int16_t> renderInPieces(TransmissionRenderer& renderer, const std::vector<size_t>& sizes) {
    std::vector<int16_t> out;
    std::vector<int16_t> block(8192);
    for (size_t i = 0;; ++i) {
        const size_t want = sizes[i % sizes.size()];
        const size_t got = renderer.render(block.data(), want);
        out.insert(out.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < want)
            break;
    }
    return out;
}

TEST(TransmissionRenderer, EveryModeMatchesTheModulatorSampleForSample) {
    Picture chart = makeTestChart(800, 616);
    for (const ModeSpec& mode : modeTable()) {
        SCOPED_TRACE(std::string(mode.name));
        const std::vector<int16_t> expected = renderWithModulator(mode, chart, 0.0);
        TransmissionRenderer renderer(mode, chart.view());
        // Sound servers ask for blocks of odd and changing sizes.
        const std::vector<int16_t> got = renderInPieces(renderer, {256, 1, 4096, 441, 3});
        ASSERT_EQ(static_cast<int64_t>(got.size()), Modulator::pictureEndSample(mode));
        ASSERT_GE(expected.size(), got.size());
        size_t firstDifference = got.size();
        for (size_t i = 0; i < got.size() && firstDifference == got.size(); ++i)
            if (got[i] != expected[i])
                firstDifference = i;
        EXPECT_EQ(firstDifference, got.size()) << "first differing sample";
        int16_t after[4] = {1, 1, 1, 1};
        EXPECT_EQ(renderer.render(after, 4), 0u) << "an ended transmission stays ended";
    }
}

TEST(TransmissionRenderer, SingleSampleRequestsGiveTheSameTransmission) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(2))]; // B/W 8
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> expected = renderWithModulator(mode, chart, 0.0);
    TransmissionRenderer renderer(mode, chart.view());
    const std::vector<int16_t> got = renderInPieces(renderer, {1});
    ASSERT_EQ(static_cast<int64_t>(got.size()), Modulator::pictureEndSample(mode));
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));
}

TEST(TransmissionRenderer, PictureIsTakenWhenMadeAndOutsideTheViewIsBlack) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))]; // Robot 36
    Picture chart = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> expected = renderWithModulator(mode, chart, 0.0);
    TransmissionRenderer renderer(mode, chart.view());
    // The program may draw the next picture while this one is sent.
    std::fill(chart.pixels.begin(), chart.pixels.end(), 0xFFFFFFFFu);
    const std::vector<int16_t> got = renderInPieces(renderer, {1024});
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin()));

    // A view narrower and shorter than the mode reads black beyond its edges,
    // as the modulator reads it.
    Picture black;
    std::fill(black.pixels.begin(), black.pixels.end(), 0xFF000000u);
    BitmapView narrow = chart.view();
    narrow.bytesPerRow = 40 * 4;
    narrow.rows = 10;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 40; ++x)
            black.pixels[static_cast<size_t>(y) * kBitmapWidth + static_cast<size_t>(x)] = chart.at(x, y);
    const std::vector<int16_t> expectedNarrow = renderWithModulator(mode, black, 0.0);
    TransmissionRenderer narrowRenderer(mode, narrow);
    const std::vector<int16_t> gotNarrow = renderInPieces(narrowRenderer, {777});
    ASSERT_EQ(gotNarrow.size(), got.size());
    EXPECT_TRUE(std::equal(gotNarrow.begin(), gotNarrow.end(), expectedNarrow.begin()));
}

} // namespace
} // namespace sstv::test
