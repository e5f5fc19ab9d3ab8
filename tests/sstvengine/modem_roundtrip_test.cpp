// Round trips through our own modulator and the streaming decoder, per mode.
#include "modem/Modulator.h"
#include "modem_test_support.h"

#include <gtest/gtest.h>

namespace sstv::test {
namespace {

class RoundTrip : public ::testing::TestWithParam<int> {};

TEST_P(RoundTrip, CleanPictureComesBackAtLeast35Db) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(GetParam())];
    Picture sent = makeTestChart(mode.width, mode.height);
    const std::vector<int16_t> audio = renderWithModulator(mode, sent, 1.0);
    const DecodeResult r = decodeSamples(audio, kTxRate);
    EXPECT_EQ(r.status.state, SSTV_DECODE_FINISHED) << mode.name;
    EXPECT_EQ(r.status.visCode, static_cast<uint32_t>(mode.visCode));
    // The count is in picture rows, not units: a mode that sends two rows per unit must still
    // report its full height.
    EXPECT_EQ(r.status.numLinesReceived, static_cast<uint32_t>(mode.height));
    // The B/W modes send the chart's brightness: that is the sent picture.
    const Picture reference = mode.colour == ColourModel::Grey ? modeView(mode, sent) : sent;
    // In the colour modes the reference is the sent picture itself, so whatever a mode loses by
    // sharing chroma or colour between rows counts against the 35 dB.
    const double db = psnr(reference, r.picture, mode.width, mode.height);
    RecordProperty("psnr_db", std::to_string(db));
    std::printf("%-16s PSNR %.2f dB\n", std::string(mode.name).c_str(), db);
    // 35 dB allows a mean squared error of about 20.6 (65,025 / 10^3.5), an rms error of some 4.5
    // levels per channel.
    EXPECT_GE(db, 35.0) << mode.name;
}

INSTANTIATE_TEST_SUITE_P(EveryMode, RoundTrip, ::testing::Range(0, static_cast<int>(modeTable().size())),
                         [](const auto& info) {
                             // GoogleTest does not accept spaces or slashes in parameter names,
                             // and the names must be unique; "B/W 8" becomes "B_W_8".
                             std::string n(modeTable()[static_cast<size_t>(info.param)].name);
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

} // namespace
} // namespace sstv::test
