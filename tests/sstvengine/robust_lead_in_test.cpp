// What comes before a transmission's header: nothing (a recording cut to
// the transmission, as encoders write their files), a moment of silence,
// the receiver's noise, a VOX preamble. The picture is the same whatever it
// is: each decodes within half a dB of PSNR of the same signal after a
// second of silence. And a start chosen anywhere in the first two seconds
// of a file gives the picture, or, where it falls too late in the header to
// read it, the picture from a whole unit on, never its colours swapped.
#include "robust_support.h"

#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

// The tones a VOX preamble sends before the header, 100 ms each.
constexpr double kVoxTonesHz[] = {1900.0, 1500.0, 1900.0, 1500.0, 2300.0, 1500.0, 2300.0, 1500.0};

// The preamble's tones, phase-continuous, at `amplitude` of full scale.
std::vector<int16_t> voxPreamble(int rate, double amplitude) {
    std::vector<int16_t> out;
    double phase = 0.0;
    for (const double hz : kVoxTonesHz) {
        for (int i = 0; i < rate / 10; ++i) {
            out.push_back(static_cast<int16_t>(std::lround(amplitude * 32767.0 * std::sin(phase))));
            phase = std::fmod(phase + 2.0 * M_PI * hz / rate, 2.0 * M_PI);
        }
    }
    return out;
}

std::vector<int16_t> joined(std::vector<int16_t> a, const std::vector<int16_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<int16_t> silence(double seconds, int rate) {
    return std::vector<int16_t>(static_cast<size_t>(std::lround(seconds * rate)), 0);
}

// The transmission of the test chart in the mode with VIS code `vis`, from
// the first sample of its leader, cut `pictureSeconds` after its header
// (whole where shorter): the lead-in changes the picture's start, and a part
// of a long picture shows that as well as the whole.
std::vector<int16_t> transmission(int vis, const Picture& sent, double pictureSeconds) {
    GeneratorOptions o = receiverOptions();
    o.silenceBefore = 0.0;
    o.noiseLevel = 0.0;
    o.noiseAfter = 0.0;
    std::vector<int16_t> audio = generateIndependently(vis, sent.pixels, o);
    audio.resize(std::min(audio.size(), static_cast<size_t>((0.91 + pictureSeconds) * o.rate)));
    return audio;
}

struct LeadIn {
    std::string name;
    std::vector<int16_t> heard;
};

// Decodes every lead-in and holds each picture within 0.5 dB of PSNR of the
// reference's, which is the first: over the rows the reference received,
// less its last two units (a unit the input's end cut short is drawn from
// what there is). Over 50 dB two pictures differ by a fraction of a level
// and their PSNR by chance: there they must stay over 49.5 dB.
void expectTheSamePicture(const ModeSpec& mode, const Picture& sent, const std::vector<LeadIn>& leadIns,
                          int rate, const std::string& what) {
    const Picture carried = modeView(mode, sent);
    double reference = 0.0;
    int rows = 0;
    for (const LeadIn& in : leadIns) {
        const DecodeResult r = decodeSamples(in.heard, rate);
        if (&in == &leadIns.front()) {
            rows = static_cast<int>(r.status.numLinesReceived);
            ASSERT_GT(rows, 8) << what << ": the reference gave no picture";
        }
        const double db = rowsPsnr(carried, r.picture, mode.width, 0, rows - 2 * mode.rowsPerUnit());
        if (&in == &leadIns.front())
            reference = db;
        std::printf("%-40s %-28s PSNR %.2f dB over %d rows\n", what.c_str(), in.name.c_str(), db, rows);
        EXPECT_EQ(r.status.visCode, static_cast<uint32_t>(mode.visCode)) << what << ", " << in.name;
        EXPECT_EQ(r.status.numLinesReceived, static_cast<uint32_t>(rows)) << what << ", " << in.name;
        EXPECT_GE(db, std::min(reference, 50.0) - 0.5) << what << ", " << in.name;
    }
}

class CleanLeadIn : public ::testing::TestWithParam<int> {};

// Every mode, clean: what precedes the leader goes straight into the file.
TEST_P(CleanLeadIn, GivesThePictureOfASignalAfterSilence) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(GetParam())];
    const Picture sent = makeTestChart(mode.width, mode.height);
    const int rate = receiverOptions().rate;
    const std::vector<int16_t> tx = transmission(mode.visCode, sent, 16.0);
    ChannelOptions noisy; // the receiver's noise as it is about a signal at 20 dB
    noisy.rate = rate;
    noisy.level = receiverOptions().amplitude;
    noisy.snrDb = 20.0;
    const std::vector<LeadIn> leadIns{
        {"after 1 s of silence", joined(silence(1.0, rate), tx)},
        {"from the leader's first sample", tx},
        {"after 10 ms of silence", joined(silence(0.01, rate), tx)},
        {"after 50 ms of silence", joined(silence(0.05, rate), tx)},
        {"after 100 ms of silence", joined(silence(0.1, rate), tx)},
        {"after 0.5 s of noise", joined(receiverNoise(0.5, noisy), tx)},
        {"after a VOX preamble", joined(voxPreamble(rate, receiverOptions().amplitude), tx)},
    };
    expectTheSamePicture(mode, sent, leadIns, rate, std::string(mode.name) + ", clean");
}

INSTANTIATE_TEST_SUITE_P(EveryMode, CleanLeadIn, ::testing::Range(0, static_cast<int>(modeTable().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(modeTable()[static_cast<size_t>(i.param)].visCode);
                         });

struct NoisyCase {
    int vis;
    double snrDb;
};

class NoisyLeadIn : public ::testing::TestWithParam<NoisyCase> {};

// Through a receiver that band-limits signal and noise: the recording starts
// some time before the leader (its noise before it), or a VOX preamble goes
// through the same receiver. Every lead-in is a second long before the
// recording is cut, so the picture carries the same noise sample for sample.
TEST_P(NoisyLeadIn, GivesThePictureOfASignalAfterSilence) {
    const NoisyCase k = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(k.vis))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    const int rate = receiverOptions().rate;
    const std::vector<int16_t> tx = transmission(k.vis, sent, 30.0);
    ChannelOptions c;
    c.rate = rate;
    c.snrDb = k.snrDb;
    c.filterSignal = true;
    const std::vector<int16_t> heard = receive(joined(silence(1.0, rate), tx), rate, c);
    const std::vector<int16_t> vox =
        receive(joined(silence(0.2, rate), joined(voxPreamble(rate, receiverOptions().amplitude), tx)), rate, c);
    auto from = [&](double secondsBefore) {
        const auto cut = static_cast<std::ptrdiff_t>(std::lround((1.0 - secondsBefore) * rate));
        return std::vector<int16_t>(heard.begin() + cut, heard.end());
    };
    const std::vector<LeadIn> leadIns{
        {"after 1 s of noise", heard},
        {"from the leader's first sample", from(0.0)},
        {"10 ms before the leader", from(0.01)},
        {"50 ms before the leader", from(0.05)},
        {"100 ms before the leader", from(0.1)},
        {"0.5 s before the leader", from(0.5)},
        {"after a VOX preamble", vox},
    };
    expectTheSamePicture(mode, sent, leadIns, rate,
                         std::string(mode.name) + ", " + std::to_string(static_cast<int>(k.snrDb)) + " dB");
}

// Martin M1, Scottie S1, Robot 36, PD120.
INSTANTIATE_TEST_SUITE_P(FourModes, NoisyLeadIn,
                         ::testing::Values(NoisyCase{44, 20.0}, NoisyCase{44, 10.0}, NoisyCase{60, 20.0},
                                           NoisyCase{60, 10.0}, NoisyCase{8, 20.0}, NoisyCase{8, 10.0},
                                           NoisyCase{95, 20.0}, NoisyCase{95, 10.0}),
                         [](const ::testing::TestParamInfo<NoisyCase>& i) {
                             return "Vis" + std::to_string(i.param.vis) + "At" +
                                    std::to_string(static_cast<int>(i.param.snrDb)) + "dB";
                         });

// Robot 36 with half a second of silence first, started in its mode at
// every tenth of a second from 0 to 2 s. Up to the second leader's start
// the header is read whole and places the picture as after silence. Later,
// the header cannot be read (too little of its leader is left) and the
// start is one anywhere in the picture: its line phase and which line
// carries which colour come from the picture's own syncs and separators, so
// the picture comes out right from a whole unit on (the unit that takes in
// the header's end is no picture's); a picture one line off, its red and
// blue swapped, matches at no whole unit's shift.
TEST(AutoStartInTheFirstSeconds, GivesThePictureOrItFromAWholeUnitOn) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(8))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    const Picture carried = modeView(mode, sent);
    const int rate = receiverOptions().rate;
    const std::vector<int16_t> audio = joined(silence(0.5, rate), transmission(8, sent, 60.0));
    const double reference = psnr(carried, decodeSamples(audio, rate).picture, mode.width, mode.height);
    const int perUnit = mode.rowsPerUnit();
    for (int tenth = 0; tenth <= 20; ++tenth) {
        const double at = 0.1 * tenth;
        const std::vector<int16_t> tail(audio.begin() + static_cast<std::ptrdiff_t>(std::lround(at * rate)),
                                        audio.end());
        const DecodeResult r = decodeSamples(tail, rate, 4096, 1, modeIndexForVis(8));
        // The best whole unit's shift: the picture shows the mode's rows
        // from `units` units on (-1: drawn a unit down).
        double best = -1.0;
        int bestUnits = 0;
        for (int units = -1; units <= 8; ++units) {
            Picture expected;
            for (int y = 0; y < mode.height; ++y) {
                const int from = y + units * perUnit;
                if (from >= 0 && from < mode.height)
                    for (int x = 0; x < mode.width; ++x)
                        expected.pixels[static_cast<size_t>(y) * kBitmapWidth + x] = carried.at(x, from);
            }
            // Clear of the first units, which may go by while the phase is found.
            const double db = rowsPsnr(expected, r.picture, mode.width, 4 * perUnit, mode.height - 8 * perUnit);
            if (db > best)
                best = db, bestUnits = units;
        }
        const bool headerRead = at <= 0.5 + 0.31;
        std::printf("Robot 36 started at %.1f s: %.2f dB %d units off (after silence %.2f dB)\n", at, best,
                    bestUnits, reference);
        EXPECT_GE(best, reference - (headerRead ? 0.5 : 1.5)) << "started at " << at << " s";
        if (headerRead) {
            EXPECT_EQ(bestUnits, 0) << "started at " << at << " s";
        }
    }
}

} // namespace
} // namespace sstv::test
