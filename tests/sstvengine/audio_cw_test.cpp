// Morse timing, keying shape and the handling of the text handed over.
#include "audio/CwSource.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace sstv::audio {
namespace {

std::vector<std::int16_t> renderAll(CwSource& source) {
    std::vector<std::int16_t> out(source.totalSamples() + 1000);
    // Odd block sizes, so element boundaries fall inside blocks.
    std::size_t written = 0;
    for (;;) {
        const std::size_t got =
            source.read(out.data() + written, std::min<std::size_t>(777, out.size() - written));
        written += got;
        if (got < 777) {
            break;
        }
    }
    out.resize(written);
    return out;
}

// Keyed (true) and silent runs of the sound, measured where the envelope
// crosses half amplitude: the peak of |s| over one tone period around each
// sample.
std::vector<std::pair<bool, std::size_t>> measureRuns(const std::vector<std::int16_t>& sound, double toneHz) {
    const auto half = static_cast<std::size_t>(44100.0 / toneHz / 2.0) + 1;
    std::vector<std::pair<bool, std::size_t>> runs;
    for (std::size_t i = 0; i < sound.size(); ++i) {
        int peak = 0;
        for (std::size_t k = i > half ? i - half : 0; k < std::min(sound.size(), i + half); ++k) {
            peak = std::max(peak, std::abs(static_cast<int>(sound[k])));
        }
        const bool keyed = peak > kToneAmplitude / 2;
        if (runs.empty() || runs.back().first != keyed) {
            runs.push_back({keyed, 0});
        }
        ++runs.back().second;
    }
    // The edges ramp from silence: the half-amplitude points fall inside the
    // first and last element, leaving short quiet runs at both ends.
    if (!runs.empty() && !runs.front().first) {
        runs.erase(runs.begin());
    }
    if (!runs.empty() && !runs.back().first) {
        runs.pop_back();
    }
    return runs;
}

TEST(CwSource, ParisAtTwentyWordsPerMinuteHasStandardElementLengths) {
    CwSource source("PARIS", {800.0, 20.0});
    const std::uint32_t dot = 2646; // 1.2 s / 20 = 60 ms at 44,100 Hz
    ASSERT_EQ(source.dotSamples(), dot);
    // P .--.  A .-  R .-.  I ..  S ...: marks and gaps in dot units; the
    // final word gap of the 50-unit PARIS is not sent.
    const std::vector<std::pair<bool, std::uint32_t>> units = {
        {true, 1}, {false, 1}, {true, 3}, {false, 1}, {true, 3}, {false, 1}, {true, 1}, {false, 3}, // P
        {true, 1}, {false, 1}, {true, 3}, {false, 3},                                               // A
        {true, 1}, {false, 1}, {true, 3}, {false, 1}, {true, 1}, {false, 3},                        // R
        {true, 1}, {false, 1}, {true, 1}, {false, 3},                                               // I
        {true, 1}, {false, 1}, {true, 1}, {false, 1}, {true, 1},                                    // S
    };
    ASSERT_EQ(source.segments().size(), units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(source.segments()[i].keyed, units[i].first) << "segment " << i;
        EXPECT_EQ(source.segments()[i].samples, units[i].second * dot) << "segment " << i;
    }
    EXPECT_EQ(source.totalSamples(), 43u * dot);

    // The sound itself: each run within the keying edge (5 ms) and a tone
    // period of the nominal length.
    const std::vector<std::int16_t> sound = renderAll(source);
    ASSERT_EQ(sound.size(), 43u * dot);
    const auto runs = measureRuns(sound, 800.0);
    ASSERT_EQ(runs.size(), units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        EXPECT_EQ(runs[i].first, units[i].first) << "run " << i;
        EXPECT_NEAR(static_cast<double>(runs[i].second), units[i].second * dot, 220.0 + 56.0) << "run " << i;
    }
}

TEST(CwSource, DotLengthFollowsTheSpeed) {
    struct Case {
        double wpm;
        std::uint32_t dot;
    };
    for (const Case& c : {Case{5, 10584}, Case{12, 4410}, Case{20, 2646}, Case{30, 1764}, Case{0, 2646},
                          Case{-3, 2646}, Case{1000, 529}}) {
        EXPECT_EQ(CwSource("E", {800.0, c.wpm}).dotSamples(), c.dot) << "wpm " << c.wpm;
    }
}

TEST(CwSource, ToneIsTheFirstArgumentInHertz) {
    struct Case {
        double toneHz;
        double expectedHz;
    };
    for (const Case& c : {Case{800, 800}, Case{600, 600}, Case{1000, 1000}, Case{0, 800}, Case{50000, 800},
                          Case{std::nan(""), 800}}) {
        CwSource source("T", {c.toneHz, 20.0}); // one dash: 180 ms of tone
        const std::vector<std::int16_t> sound = renderAll(source);
        int crossings = 0;
        for (std::size_t i = 1; i < sound.size(); ++i) {
            crossings += (sound[i - 1] < 0) != (sound[i] < 0) ? 1 : 0;
        }
        const double measured = crossings / 2.0 / (sound.size() / 44100.0);
        EXPECT_NEAR(measured, c.expectedHz, 15.0) << "asked " << c.toneHz;
    }
}

TEST(CwSource, KeyingEdgesAreShapedSoTheyDoNotClick) {
    CwSource source("EE", {800.0, 20.0});
    const std::vector<std::int16_t> sound = renderAll(source);
    // Each element starts and ends from silence: the first and last
    // millisecond stay far below full amplitude...
    const std::size_t ms = 44;
    const std::size_t secondStart = 2u * source.dotSamples() + 2u * source.dotSamples(); // dot + char gap (3)
    for (std::size_t start : {std::size_t{0}, secondStart}) {
        EXPECT_LE(std::abs(sound[start]), 10) << "element at " << start;
        for (std::size_t i = 0; i < ms; ++i) {
            EXPECT_LT(std::abs(sound[start + i]), 0.15 * kToneAmplitude) << start + i;
        }
    }
    EXPECT_LE(std::abs(sound.back()), 10);
    // ...and nowhere does the sound jump further than the tone itself moves.
    const double maxStep = kToneAmplitude * 2.0 * std::acos(-1.0) * 800.0 / 44100.0 * 1.02;
    for (std::size_t i = 1; i < sound.size(); ++i) {
        ASSERT_LE(std::abs(sound[i] - sound[i - 1]), maxStep) << "step at " << i;
    }
}

TEST(CwSource, SpacesMakeWordGapsAndUnknownCharactersAreSkipped) {
    const std::uint32_t dot = 2646;
    auto gapsOf = [](const CwSource& source) {
        std::vector<std::uint32_t> gaps;
        for (const auto& segment : source.segments()) {
            if (!segment.keyed) {
                gaps.push_back(segment.samples);
            }
        }
        return gaps;
    };
    EXPECT_EQ(gapsOf(CwSource("E E", {800, 20})), std::vector<std::uint32_t>{7 * dot});
    EXPECT_EQ(gapsOf(CwSource("EE", {800, 20})), std::vector<std::uint32_t>{3 * dot});
    // Lower case is sent as upper case; characters without a code vanish
    // without leaving a gap; leading and trailing spaces send nothing.
    EXPECT_EQ(CwSource("e", {800, 20}).segments().size(), 1u);
    EXPECT_EQ(gapsOf(CwSource("E\xC3\xA9#E", {800, 20})), std::vector<std::uint32_t>{3 * dot});
    EXPECT_EQ(CwSource("  E  ", {800, 20}).totalSamples(), dot);
    EXPECT_EQ(CwSource("#%\xC3\xA9", {800, 20}).totalSamples(), 0u);
}

TEST(Utf8Prefix, TakesExactlyTheCharactersAskedForAndNeverPassesTheNul) {
    struct Case {
        const char* text;
        std::int64_t characters;
        std::string expected;
    };
    const Case cases[] = {
        {"CQ DX", 2, "CQ"},
        {"CQ", 10, "CQ"},                             // stops at the NUL
        {"\xC3\x84\xC3\x96Z", 2, "\xC3\x84\xC3\x96"}, // two-byte characters count once
        {"\xE2\x82\xAC"
         "A",
         1, "\xE2\x82\xAC"}, // three bytes
        {"\xF0\x9F\x93\xA1"
         "AB",
         2,
         "\xF0\x9F\x93\xA1"
         "A"}, // four bytes
        {"\xFF"
         "AB",
         2,
         "\xFF"
         "A"},                   // a stray byte is one character
        {"A\xC3", 5, "A\xC3"},   // cut short by the NUL
        {"\xE2\x82", 1, "\xE2"}, // malformed: its first byte alone
        {"ABC", 0, ""},
        {"ABC", -4, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::string(utf8Prefix(c.text, c.characters)), c.expected)
            << c.text << " / " << c.characters;
    }
    EXPECT_TRUE(utf8Prefix(nullptr, 3).empty());

    // A text far beyond the program's 2,048-byte block is taken whole.
    const std::string longText(5000, 'E');
    EXPECT_EQ(utf8Prefix(longText.c_str(), 5000).size(), 5000u);
}

} // namespace
} // namespace sstv::audio
