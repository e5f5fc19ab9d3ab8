// Signals from the independent generator decode as well as our own.
#include "modem_test_support.h"
#include "signal/IndependentGenerator.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

// The parameter is an index into modeTable(), so each mode runs as a test of its own.
class IndependentSignal : public ::testing::TestWithParam<int> {};

TEST_P(IndependentSignal, DecodesLikeOurOwn) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(GetParam())];
    Picture sent = makeTestChart(mode.width, mode.height);
    GeneratorOptions o;
    const auto audio = generateIndependently(mode.visCode, sent.pixels, o);
    // The independent audio is decoded at the rate its generator used; a wrong rate would scale
    // every tone's frequency and spoil the comparison.
    const DecodeResult theirs = decodeSamples(audio, o.rate);
    const DecodeResult ours = decodeSamples(renderWithModulator(mode, sent), 44100);
    EXPECT_EQ(theirs.status.visCode, static_cast<uint32_t>(mode.visCode));
    EXPECT_EQ(theirs.status.state, SSTV_DECODE_FINISHED);
    const Picture reference = modeView(mode, sent);
    const double dbTheirs = psnr(reference, theirs.picture, mode.width, mode.height);
    const double dbOurs = psnr(reference, ours.picture, mode.width, mode.height);
    std::printf("%-16s independent %.2f dB, own %.2f dB\n", std::string(mode.name).c_str(), dbTheirs, dbOurs);
    // The bound is relative to our own result, not a fixed quality: if our audio gives 40 dB, the
    // independent audio must give at least 38 dB.
    EXPECT_GE(dbTheirs, dbOurs - 2.0) << mode.name;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, IndependentSignal,
                         ::testing::Range(0, static_cast<int>(modeTable().size())));

} // namespace
} // namespace sstv::test
