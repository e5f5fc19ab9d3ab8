// The same frequencies give the same pixels however loud each tone arrives.
// A picture decoded from what a receiver gives and from the same signal
// hard-limited (every tone at one level, HardLimiter.h) must agree: a
// receiver's response, its AGC's droop and a VOX preamble before the header
// change the tones' levels, never their frequencies. What the receiver
// learns from the header and the noise may weigh the noise; where the
// signal stands clear of it, nothing may move a pixel.
//
// Agreement is read per colour channel on each eighth of the picture's rows
// (so a drift down the picture shows), on the median: the limiter cannot
// undo what a sharp response did to the signal's steps (it keeps their
// phase and throws away the amplitude that would restore them), so the
// pixels beside a step differ, the colour of an area must not. At 20 dB the
// same holds: the limiter itself costs the picture 5 to 7 dB of PSNR there
// through a flat receiver (it throws away the amplitude that marks the
// noise's clicks), so a picture's PSNR cannot be held to the limited one's.
//
// A representative cross product, not the whole (some 600 decodes): every
// benchmark mode, both pictures, every response, the droop and the
// preamble, each noise, in rows that together cover them. The chart's
// sharp steps are another matter (ChartLevels below).
#include "robust_support.h"

#include "signal/HardLimiter.h"
#include "signal/VoxPreamble.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sstv::test {
namespace {

constexpr int kLevelM1 = 44, kLevelS1 = 60, kLevelR36 = 8, kLevelPd120 = 95;
// The yellow-green of a real capture whose tones came at the levels below.
constexpr uint32_t kLevelYellowGreen = 0xAAFA00u;

enum class Response { Flat, Peak, Dip, TiltUp, TiltDown, Capture, RiseLow };

const char* nameOf(Response r) {
    switch (r) {
    case Response::Flat: return "flat";
    case Response::Peak: return "peak 22";
    case Response::Dip: return "dip 22";
    case Response::TiltUp: return "tilt +25";
    case Response::TiltDown: return "tilt -25";
    case Response::Capture: return "capture";
    case Response::RiseLow: return "rise 24";
    }
    return "";
}

struct LevelCase {
    int vis;
    bool chart; // the test chart, or the yellow-green field
    Response response;
    bool droop;       // an AGC that pulls each tone down by 4 dB within 100 ms
    bool voxPreamble; // before the header
    double snrDb;
};

std::string caseName(const testing::TestParamInfo<LevelCase>& info) {
    const LevelCase& c = info.param;
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
    std::string name = std::string(mode.name) + "_" + (c.chart ? "chart" : "field") + "_" + nameOf(c.response) +
                       (c.droop ? "_droop" : "") + (c.voxPreamble ? "_vox" : "") + "_" +
                       std::to_string(static_cast<int>(c.snrDb)) + "dB";
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

ChannelOptions channelOf(const LevelCase& c, int rate) {
    ChannelOptions o;
    o.rate = rate;
    o.snrDb = c.snrDb;
    o.senderPpm = 14.0;
    switch (c.response) {
    case Response::Flat: break;
    case Response::Peak: o.peakDb = 22.0; break;
    // Louder tones than the leader: the level leaves them room.
    case Response::Dip: o.peakDb = -22.0, o.level = 0.01; break;
    case Response::TiltUp: o.tiltDb = 25.0; break;
    case Response::TiltDown: o.tiltDb = -25.0, o.level = 0.01; break;
    // Rising by 24 dB from the leader down to the sync, flat above (the
    // level leaves the louder low tones room).
    case Response::RiseLow: o.lowFallDb = -24.0, o.level = 0.01; break;
    case Response::Capture:
        // The tones' levels against the leader's through a real capture.
        o.responsePoints = {{1100.0, -16.0}, {1200.0, -5.0},  {1300.0, -8.0},  {1550.0, -5.0}, {1850.0, 0.0},
                            {1900.0, 0.0},   {2100.0, -15.0}, {2150.0, -13.0}, {2300.0, -21.0}};
        break;
    }
    o.droopDb = c.droop ? 4.0 : 0.0;
    return o;
}

// The median of one channel (bit shift) over rows y0..y1.
int channelMedian(const Picture& p, int width, int y0, int y1, int shift) {
    std::vector<int> v;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < width; ++x)
            v.push_back(static_cast<int>(p.at(x, y) >> shift & 0xFFu));
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

// The picture a case sends.
Picture pictureOf(const LevelCase& c, const ModeSpec& mode) {
    return c.chart ? makeTestChart(mode.width, mode.height) : flatField(mode, kLevelYellowGreen);
}

constexpr int kLevelRate = 22050;

// `sent` as the case's receiver gives it.
std::vector<int16_t> heardThrough(const LevelCase& c, const Picture& sent) {
    GeneratorOptions o = receiverOptions();
    o.rate = kLevelRate;
    o.noiseLevel = 0.0;
    o.silenceBefore = c.voxPreamble ? 0.0 : 1.0;
    std::vector<int16_t> sound = generateIndependently(c.vis, sent.pixels, o);
    if (c.voxPreamble)
        sound = withVoxPreamble(sound, o.rate, o.amplitude);
    return receive(sound, o.rate, channelOf(c, o.rate));
}

// Each colour's median on every eighth of the rows of `got` within
// kMostLevels of `want`'s.
constexpr int kLevelBands = 8, kMostLevels = 3;
void expectSameColours(const ModeSpec& mode, const Picture& got, const Picture& want, const char* wantName) {
    const int shifts[] = {16, 8, 0};
    for (int band = 0; band < kLevelBands; ++band) {
        const int y0 = band * mode.height / kLevelBands, y1 = (band + 1) * mode.height / kLevelBands;
        for (int k = 0; k < 3; ++k) {
            const int a = channelMedian(got, mode.width, y0, y1, shifts[k]);
            const int b = channelMedian(want, mode.width, y0, y1, shifts[k]);
            EXPECT_LE(std::abs(a - b), kMostLevels) << "rows " << y0 << "-" << y1 << ", channel " << "RGB"[k]
                                                    << ": " << a << " as heard, " << b << " " << wantName;
        }
    }
}

void PrintTo(const LevelCase& c, std::ostream* out) {
    *out << c.vis << (c.chart ? " chart " : " field ") << nameOf(c.response) << (c.droop ? " droop" : "")
         << (c.voxPreamble ? " vox " : " ") << c.snrDb << " dB";
}

class LevelInvariance : public testing::TestWithParam<LevelCase> {};

TEST_P(LevelInvariance, LimitedSignalGivesTheSameColours) {
    const LevelCase& c = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
    const Picture sent = pictureOf(c, mode);
    const std::vector<int16_t> heard = heardThrough(c, sent);
    const ConditionResult asHeard = decodeHeard(mode, sent, heard, kLevelRate);
    const ConditionResult limited = decodeHeard(mode, sent, hardLimit(heard, kLevelRate), kLevelRate);
    ASSERT_EQ(asHeard.status.state, SSTV_DECODE_FINISHED);
    ASSERT_EQ(limited.status.state, SSTV_DECODE_FINISHED);
    SCOPED_TRACE("PSNR " + std::to_string(asHeard.psnr) + " dB as heard, " + std::to_string(limited.psnr) +
                 " dB limited");
    expectSameColours(mode, asHeard.picture, limited.picture, "limited");
}

// The chart's sharp steps are where the limiter is no reference: it keeps
// their phase and throws away the amplitude that would restore what a
// response did to them, and the limited chart's band medians come out 4 to
// 17 levels from those sent (through a flat receiver with an AGC's droop
// and a preamble at 45 dB, 4). There the chart decoded from what the
// receiver gives is held to the colours sent, as the mode carries them.
class ChartLevels : public testing::TestWithParam<LevelCase> {};

TEST_P(ChartLevels, TheChartsColoursAreThoseSentWhateverTheTonesLevels) {
    const LevelCase& c = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
    const Picture sent = pictureOf(c, mode);
    const ConditionResult asHeard = decodeHeard(mode, sent, heardThrough(c, sent), kLevelRate);
    ASSERT_EQ(asHeard.status.state, SSTV_DECODE_FINISHED);
    SCOPED_TRACE("PSNR " + std::to_string(asHeard.psnr) + " dB");
    expectSameColours(mode, asHeard.picture, modeView(mode, sent), "sent");
}

// In noise, a receiver whose response is undone gives the flat receiver's
// picture at the same signal-to-noise ratio: whatever the noise itself does
// to the colours there, the response undone adds nothing.
class LikeTheFlatReceiver : public testing::TestWithParam<LevelCase> {};

TEST_P(LikeTheFlatReceiver, GivesTheFlatReceiversPicture) {
    const LevelCase& c = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(c.vis))];
    const Picture sent = pictureOf(c, mode);
    LevelCase flat = c;
    flat.response = Response::Flat;
    const ConditionResult shaped = decodeHeard(mode, sent, heardThrough(c, sent), kLevelRate);
    const ConditionResult level = decodeHeard(mode, sent, heardThrough(flat, sent), kLevelRate);
    ASSERT_EQ(shaped.status.state, SSTV_DECODE_FINISHED);
    ASSERT_EQ(level.status.state, SSTV_DECODE_FINISHED);
    EXPECT_GE(shaped.psnr, level.psnr - 1.0);
    expectSameColours(mode, shaped.picture, level.picture, "flat");
}

INSTANTIATE_TEST_SUITE_P(
    Receivers, LikeTheFlatReceiver,
    testing::Values(
        // Falling towards the high tones: its noise below them comes in
        // loud, and let in, it pulled Robot 36's colours 8 levels further
        // down than the flat receiver's at 20 dB and PD120's 7 further at
        // 25 dB.
        LevelCase{kLevelR36, true, Response::TiltDown, false, false, 20.0},
        LevelCase{kLevelR36, true, Response::TiltDown, false, true, 25.0},
        LevelCase{kLevelPd120, true, Response::TiltDown, false, false, 25.0},
        LevelCase{kLevelM1, true, Response::TiltDown, false, false, 20.0},
        // Rising towards the low tones, flat above the leader: its tones
        // read as a tilt steeper than the 30 dB a line may undo, and undone
        // as one the flat high tones' noise came up by as much as 10 dB
        // (every mode 2 to 5.7 dB of PSNR under the flat receiver).
        LevelCase{kLevelR36, true, Response::RiseLow, false, false, 20.0},
        LevelCase{kLevelM1, true, Response::RiseLow, false, false, 20.0},
        LevelCase{kLevelS1, true, Response::RiseLow, false, true, 20.0},
        LevelCase{kLevelPd120, true, Response::RiseLow, false, false, 20.0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Receivers, ChartLevels,
    testing::Values(
        // A dip at the leader under an AGC: the header's noise moves with
        // the level and cannot show the shape, and the tones' levels alone
        // read as a tilt of 33 dB. Undone as one, Martin M1's chart came out
        // 37 levels off at 45 dB and 81 at 30.
        LevelCase{kLevelM1, true, Response::Dip, true, false, 45.0},
        LevelCase{kLevelM1, true, Response::Dip, true, false, 30.0},
        LevelCase{kLevelS1, true, Response::Dip, true, false, 45.0},
        LevelCase{kLevelR36, true, Response::Dip, true, false, 30.0},
        // The same after a VOX preamble, whose tones leave no noise alone
        // before the header: the header's own noise shows the dip.
        LevelCase{kLevelPd120, true, Response::Dip, true, true, 30.0},
        // A peak under the AGC: the tones measure no tilt at all.
        LevelCase{kLevelM1, true, Response::Peak, true, false, 45.0},
        // A real tilt under the same AGC, still undone as a tilt.
        LevelCase{kLevelM1, true, Response::TiltDown, true, true, 30.0},
        LevelCase{kLevelM1, true, Response::TiltDown, true, true, 45.0},
        // A strong signal through a tilt or a dip: the steps between the
        // header's bits splatter over the weak noise beside them, and the
        // response read from that noise came out flat at the leader's
        // frequency (6 levels off, 24 dB of PSNR where 30 dB gave 31).
        LevelCase{kLevelR36, true, Response::TiltUp, false, false, 45.0},
        LevelCase{kLevelR36, true, Response::Dip, false, false, 45.0},
        // A receiver falling towards the high tones: held flat below 900 Hz,
        // the band let in its loud noise there and the signal's lowest
        // sidebands too loud (6 levels off at 30 dB, 4 at 45).
        LevelCase{kLevelR36, true, Response::TiltDown, false, true, 30.0},
        LevelCase{kLevelR36, true, Response::TiltDown, false, true, 45.0},
        // The capture's levels and a flat receiver's droop and preamble.
        LevelCase{kLevelM1, true, Response::Capture, false, false, 45.0},
        LevelCase{kLevelR36, true, Response::Capture, false, false, 45.0},
        LevelCase{kLevelR36, true, Response::Flat, true, true, 45.0}),
    caseName);

INSTANTIATE_TEST_SUITE_P(
    Receivers, LevelInvariance,
    testing::Values(
        // The capture's profile: its levels, its AGC, its preamble.
        LevelCase{kLevelR36, false, Response::Capture, true, true, 45.0},
        LevelCase{kLevelR36, false, Response::Capture, false, false, 30.0},
        LevelCase{kLevelR36, false, Response::Capture, false, true, 20.0},
        LevelCase{kLevelM1, false, Response::Capture, true, true, 45.0},
        LevelCase{kLevelS1, false, Response::Capture, false, false, 30.0},
        LevelCase{kLevelPd120, false, Response::Capture, true, true, 45.0},
        // Responses that peak, dip and tilt either way.
        LevelCase{kLevelR36, false, Response::Peak, false, true, 45.0},
        LevelCase{kLevelR36, false, Response::Dip, false, false, 30.0},
        LevelCase{kLevelR36, false, Response::TiltUp, true, false, 45.0},
        LevelCase{kLevelR36, false, Response::TiltDown, false, true, 30.0},
        LevelCase{kLevelS1, false, Response::Peak, false, false, 45.0},
        LevelCase{kLevelM1, false, Response::Peak, true, true, 45.0},
        // A flat receiver: the chart in every mode.
        LevelCase{kLevelR36, true, Response::Flat, false, true, 30.0},
        LevelCase{kLevelM1, true, Response::Flat, true, true, 30.0},
        LevelCase{kLevelS1, true, Response::Flat, false, true, 20.0},
        LevelCase{kLevelPd120, true, Response::Flat, false, false, 30.0},
        LevelCase{kLevelR36, false, Response::Flat, true, true, 20.0}),
    caseName);

} // namespace
} // namespace sstv::test
