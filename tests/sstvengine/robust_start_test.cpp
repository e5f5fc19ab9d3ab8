// A file decoded from a start the user chose: the picture starts at once in
// the chosen mode, without its header, wherever the start falls (on the
// header, on the first line, in silence before the header, on a line in
// the middle, inside a line). It finds its line phase from the sync pulses
// and, where the lines alternate their colour differences, which line is
// which from the separator tones; a header heard before the picture's own
// lines places the picture as a header does.
#include "robust_support.h"

#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

struct StartCase {
    const char* name;
    double seconds; // of the cut, from the header's leader (negative: before it)
    double units;   // and further, in the mode's units after the header
    bool fromHeader; // the whole picture is expected
};

class StartedAnywhere : public ::testing::TestWithParam<int> {};

TEST_P(StartedAnywhere, FindsTheLinePhaseAndTheColours) {
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    const Picture carried = modeView(mode, sent);
    GeneratorOptions options = receiverOptions();
    const std::vector<int16_t> audio = generateIndependently(vis, sent.pixels, options);
    const double headerAt = options.silenceBefore;
    const int middle = mode.units / 2;
    const StartCase cases[] = {
        {"at its header", 0.0, 0.0, true},
        {"0.5 s before its header", -0.5, 0.0, true},
        {"at its first line", 0.910 + mode.leadSyncMs / 1000.0, 0.0, false},
        {"at a line in the middle", 0.910 + mode.leadSyncMs / 1000.0, static_cast<double>(middle), false},
        {"inside a line in the middle", 0.910 + mode.leadSyncMs / 1000.0, middle + 0.4, false},
    };
    for (const double snrDb : {std::nan(""), 10.0}) {
        ChannelOptions c;
        c.snrDb = snrDb;
        const std::vector<int16_t> heard = receive(audio, options.rate, c);
        for (const StartCase& k : cases) {
            const double cut = headerAt + k.seconds + k.units * mode.unitMs / 1000.0;
            const auto from = static_cast<size_t>(cut * c.rate);
            const std::vector<int16_t> tail(heard.begin() + static_cast<std::ptrdiff_t>(from), heard.end());
            const DecodeResult r = decodeSamples(tail, c.rate, 4096, 1, modeIndexForVis(vis));
            // The first whole unit after the cut is the picture's first.
            const int unit = k.fromHeader ? 0 : static_cast<int>(std::ceil(k.units - 1e-9));
            const int row = unit * mode.rowsPerUnit();
            const int rows = mode.height - row - mode.rowsPerUnit();
            Picture expected;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < mode.width; ++x)
                    expected.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = carried.at(x, y + row);
            const std::string what = std::string(mode.name.data(), mode.name.size()) + " started " + k.name +
                                     (std::isnan(snrDb) ? ", clean" : ", 10 dB");
            // The first few lines may go by while the phase is found.
            const int settle = 4 * mode.rowsPerUnit();
            const double quality = rowsPsnr(expected, r.picture, mode.width, settle, rows);
            EXPECT_GT(quality, std::isnan(snrDb) ? 25.0 : 18.0) << what;
            std::printf("%-40s PSNR %.1f dB\n", what.c_str(), quality);
        }
    }
}

// Martin M1, Scottie S1, Robot 36, PD120.
INSTANTIATE_TEST_SUITE_P(FourModes, StartedAnywhere, ::testing::Values(44, 60, 8, 95),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

} // namespace
} // namespace sstv::test
