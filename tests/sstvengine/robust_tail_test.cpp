// What senders append after a picture: an FSK identification (1,900 and
// 2,100 Hz, 22 ms a bit), a VOX tone at the leader's frequency, steps
// between the sync, black and white tones. None of it is a header, so none
// may start a second picture, however it reaches the receiver.
#include "robust_support.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace sstv::test {
namespace {

constexpr int kTailRate = 44100;

// Phase-continuous tones, each (Hz, ms), at the generator's amplitude.
struct Tones {
    std::vector<int16_t> samples;
    double phase = 0.0, owed = 0.0;
    void add(double hz, double ms) {
        owed += ms * kTailRate / 1000.0;
        const auto n = static_cast<size_t>(owed);
        owed -= static_cast<double>(n);
        const double amplitude = receiverOptions().amplitude * 32767.0;
        for (size_t i = 0; i < n; ++i) {
            samples.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(phase))));
            phase = std::fmod(phase + 2.0 * M_PI * hz / kTailRate, 2.0 * M_PI);
        }
    }
};

// An FSK identification as senders append it: a short 1,900 Hz lead, then
// 6-bit characters LSB first (2,100 Hz a 0, 1,900 Hz a 1), framed by 0x20
// 0x2A and 0x01, the call sign sent three times (about 4 s in all).
void fskIdentification(Tones& t) {
    t.add(1900.0, 300.0);
    auto send = [&](int value) {
        for (int bit = 0; bit < 6; ++bit)
            t.add(((value >> bit) & 1) ? 1900.0 : 2100.0, 22.0);
    };
    for (int repeat = 0; repeat < 3; ++repeat) {
        send(0x20), send(0x2A);
        for (const char c : std::string("DL0XYZ/P"))
            send((c - 0x20) & 0x3F);
        send(0x01);
    }
}

void voxTail(Tones& t) {
    t.add(1900.0, 2500.0);
}

// 5 s of the picture's fixed tones in steps of 10 to 300 ms.
void toneSteps(Tones& t) {
    const double tones[] = {1200.0, 1500.0, 2300.0};
    uint32_t state = 12345;
    double ms = 0.0;
    for (int i = 0; ms < 5000.0; ++i) {
        state = state * 1664525u + 1013904223u;
        const double length = 10.0 + (state >> 8) % 291;
        t.add(tones[(i + (state >> 20) % 2) % 3], length);
        ms += length;
    }
}

// An off-air Martin M2 recording's tail, up to where the recording ends: an
// FSK identification (1,900 and 2,100 Hz), steps among 1,500, 1,900, 2,300
// and 1,000 Hz, 0.5 s at the leader's 1,900 Hz, then 2 s of mostly
// 1,000 Hz with short bursts between 1,750 and 2,300 Hz.
void recordingEndTail(Tones& t) {
    uint32_t state = 2024;
    auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
    for (double ms = 0.0; ms < 1200.0; ms += 22.0)
        t.add(next() % 2 ? 1900.0 : 2100.0, 22.0);
    const double steps[] = {1500.0, 1900.0, 2300.0, 1000.0};
    for (double ms = 0.0; ms < 600.0; ms += 60.0)
        t.add(steps[next() % 4], 60.0);
    t.add(1900.0, 500.0);
    for (double ms = 0.0; ms < 2000.0;) {
        const double quiet = 80.0 + next() % 160;
        const double burst = 10.0 + next() % 30;
        t.add(1000.0, quiet);
        t.add(1750.0 + next() % 551, burst);
        ms += quiet + burst;
    }
}

struct Tail {
    const char* name;
    void (*make)(Tones&);
    // The recording ends with the tail (else a second of silence follows),
    // made at this rate.
    bool endsInput = false;
    int rate = 44100;
};
const Tail kTails[] = {{"FSK identification", fskIdentification},
                       {"VOX tail", voxTail},
                       {"tone steps", toneSteps},
                       {"a recording's end", recordingEndTail, true, 11025}};

struct Channel {
    const char* name;
    double snrDb, tiltDb, lowFallDb;
};
const Channel kChannels[] = {{"clean", std::nan(""), 0.0, 0.0},
                             {"5 dB", 5.0, 0.0, 0.0},
                             {"fall 26 dB, 15 dB", 15.0, 0.0, 26.0},
                             {"tilt -24 dB, 15 dB", 15.0, -24.0, 0.0}};

class TonesAfterAPicture : public ::testing::TestWithParam<int> {};

TEST_P(TonesAfterAPicture, StartNoSecondPicture) {
    const int vis = GetParam();
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(vis))];
    const Picture sent = makeTestChart(mode.width, mode.height);
    GeneratorOptions clean = receiverOptions();
    clean.noiseLevel = 0.0;
    clean.noiseAfter = 0.0;
    const std::vector<int16_t> picture = generateIndependently(vis, sent.pixels, clean);
    for (const Tail& tail : kTails) {
        Tones t;
        tail.make(t);
        if (!tail.endsInput)
            t.add(0.0, 1000.0);
        std::vector<int16_t> audio = picture;
        audio.insert(audio.end(), t.samples.begin(), t.samples.end());
        for (const Channel& k : kChannels) {
            ChannelOptions c;
            c.rate = tail.rate;
            c.snrDb = k.snrDb;
            c.tiltDb = k.tiltDb;
            c.lowFallDb = k.lowFallDb;
            const std::vector<int16_t> heard = receive(audio, clean.rate, c);
            // As a station decodes a file: a finished picture is taken and
            // the decoder listens on.
            Picture got;
            const BitmapView view = got.view();
            DecoderStateMachine dec;
            dec.newStream(c.rate, view);
            dec.setAutoSkew(true);
            uint32_t pictures = 0, finished = 0;
            for (size_t i = 0; i < heard.size(); i += 4096) {
                const uint32_t before = dec.status().startNewImage;
                dec.process(heard.data() + i, std::min<size_t>(4096, heard.size() - i), view);
                pictures += dec.status().startNewImage - before;
                if (dec.status().state == SSTV_DECODE_FINISHED) {
                    ++finished;
                    dec.setState(SSTV_DECODE_IDLE);
                }
            }
            dec.endOfInput(view);
            if (dec.status().state == SSTV_DECODE_FINISHED)
                ++finished;
            const std::string what = std::string(mode.name.data(), mode.name.size()) + ", " + tail.name +
                                     ", " + k.name;
            EXPECT_EQ(pictures, 1u) << what;
            EXPECT_EQ(finished, 1u) << what;
            EXPECT_GT(psnr(modeView(mode, sent), got, mode.width, mode.height), k.snrDb < 10.0 ? 12.0 : 20.0)
                << what;
        }
    }
}

// A second transmission whose input ends (a file's end, a stream stopped)
// after a few of its lines: it is no picture, reported as none, and the
// first picture stays as it was; one that got further is finished with
// what it got.
TEST(TonesAfterAPicture, ASecondPictureCutShortIsNoPicture) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndexForVis(40))]; // Martin M2
    const Picture sent = makeTestChart(mode.width, mode.height);
    Picture white;
    std::fill(white.pixels.begin(), white.pixels.end(), 0xFFFFFFFFu);
    GeneratorOptions clean = receiverOptions();
    clean.noiseLevel = 0.0;
    clean.noiseAfter = 0.0;
    const std::vector<int16_t> first = generateIndependently(40, sent.pixels, clean);
    clean.silenceBefore = 0.5;
    const std::vector<int16_t> second = generateIndependently(40, white.pixels, clean);
    const double rowSeconds = mode.unitMs / 1000.0 / mode.rowsPerUnit();
    struct Cut {
        const char* name;
        int rows;           // of the second picture the input holds
        bool byStreamStart; // a new stream, else the input's end, ends it
    };
    const Cut cuts[] = {{"9 rows, the input's end", 9, false},
                        {"9 rows, a new stream", 9, true},
                        {"1 row, the input's end", 1, false},
                        {"40 rows, the input's end", 40, false}};
    for (const Cut& cut : cuts) {
        std::vector<int16_t> audio = first;
        const double seconds = 0.5 + 0.91 + (cut.rows + 0.5) * rowSeconds;
        audio.insert(audio.end(), second.begin(),
                     second.begin() + static_cast<std::ptrdiff_t>(seconds * clean.rate));
        Picture got;
        const BitmapView view = got.view();
        DecoderStateMachine dec;
        dec.newStream(clean.rate, view);
        uint32_t finished = 0;
        Picture firstDecoded;
        for (size_t i = 0; i < audio.size(); i += 4096) {
            dec.process(audio.data() + i, std::min<size_t>(4096, audio.size() - i), view);
            if (dec.status().state == SSTV_DECODE_FINISHED) {
                if (++finished == 1)
                    firstDecoded = got;
                dec.setState(SSTV_DECODE_IDLE);
            }
        }
        EXPECT_EQ(dec.status().startNewImage, 2u) << cut.name;
        if (cut.byStreamStart)
            dec.newStream(clean.rate, view);
        else
            dec.endOfInput(view);
        const bool lastFinished = dec.status().state == SSTV_DECODE_FINISHED;
        const bool isPicture = cut.rows >= DecoderStateMachine::kLeastRowsAtEnd;
        EXPECT_EQ(finished, 1u) << cut.name;
        EXPECT_EQ(lastFinished, isPicture) << cut.name;
        if (isPicture) {
            EXPECT_GE(dec.status().numLinesReceived, static_cast<uint32_t>(cut.rows)) << cut.name;
            EXPECT_GT(rowsPsnr(white, got, mode.width, 0, cut.rows - 2), 30.0) << cut.name;
        } else {
            EXPECT_EQ(dec.status().state, static_cast<uint32_t>(SSTV_DECODE_WAITING_FOR_VIS)) << cut.name;
            EXPECT_EQ(psnr(firstDecoded, got, mode.width, mode.height), 99.0) << cut.name;
        }
    }
}

// Martin M1, Scottie S1, Robot 36, PD120, and Martin M2, whose tail an
// off-air recording had.
INSTANTIATE_TEST_SUITE_P(Modes, TonesAfterAPicture, ::testing::Values(44, 60, 8, 95, 40),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Vis" + std::to_string(i.param);
                         });

} // namespace
} // namespace sstv::test
