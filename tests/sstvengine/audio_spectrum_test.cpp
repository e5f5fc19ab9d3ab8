// The input spectrum: the right column for a tone, clamping, and the limits
// on what is written.
#include "audio/SpectrumAnalyser.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace sstv::audio {
namespace {

// Fills the history with n samples of a sine that starts at phase zero; acos(-1) gives pi. The
// amplitude is in 16-bit sample units and has to stay within 32767, because the rounded value is
// narrowed by a cast.
void writeTone(SampleHistory& history, double rate, double hz, double amplitude, std::size_t n = 16384) {
    history.setRate(rate);
    std::vector<std::int16_t> samples(n);
    for (std::size_t i = 0; i < n; ++i) {
        samples[i] = static_cast<std::int16_t>(
            std::lround(amplitude * std::sin(2.0 * std::acos(-1.0) * hz * i / rate)));
    }
    history.write(samples.data(), samples.size());
}

// Index of the largest of the first count levels, the lowest index on a tie. The count must not
// exceed the vector's size, and the callers need it above zero because they index with the result.
std::size_t strongest(const std::vector<double>& levels, std::size_t count) {
    return static_cast<std::size_t>(std::max_element(levels.begin(), levels.begin() + count) -
                                    levels.begin());
}

TEST(SpectrumAnalyser, AToneLandsInItsColumn) {
    struct Case {
        double rate;
        double hz;
        std::int64_t columns;
    };
    // The display's own request (246 columns over 800..2600 Hz) at the usual
    // input rates, and tones at the span's ends.
    for (const Case& c : {Case{44100, 1500, 246}, Case{48000, 1200, 246}, Case{44100, 2300, 246},
                          Case{11025, 1900, 246}, Case{44100, 900, 1024}, Case{48000, 2500, 100}}) {
        // A new history and analyser for each case keep samples taken at one rate out of the next.
        SampleHistory history;
        writeTone(history, c.rate, c.hz, 16384.0);
        SpectrumAnalyser analyser;
        std::vector<double> levels(c.columns);
        ASSERT_EQ(analyser.compute(history, c.columns, 800, 2600, -120, 0, levels.data()),
                  static_cast<std::size_t>(c.columns));
        const double columnHz = 1800.0 / c.columns;
        // Fractional column of the tone: for 1500 Hz in 246 columns, 700 / 7.317 is about 95.7, so
        // the tolerance of 1.01 accepts column 95 or 96.
        const double expected = (c.hz - 800.0) / columnHz;
        EXPECT_NEAR(static_cast<double>(strongest(levels, c.columns)), expected, 1.01)
            << c.hz << " Hz at " << c.rate;
        // A half-scale sine reads about -6 dB; far from it the floor is low.
        EXPECT_NEAR(levels[strongest(levels, c.columns)], -6.0, 1.5);
        // Takes the end column farther from the tone, 1700 Hz being the middle of the span: 1500
        // Hz checks the last column, 1900 Hz the first.
        const std::size_t far = c.hz < 1700 ? c.columns - 1 : 0;
        EXPECT_LT(levels[far], -60.0);
    }
}

TEST(SpectrumAnalyser, LevelsAreClampedToTheRange) {
    SampleHistory history;
    // Close to full scale, about -0.2 dB, so the peak lies well above the -20 limit and has to be
    // cut to it exactly.
    writeTone(history, 44100, 1500, 32000.0);
    SpectrumAnalyser analyser;
    std::vector<double> levels(246);
    analyser.compute(history, 246, 800, 2600, -50, -20, levels.data());
    EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), -20.0);
    EXPECT_EQ(*std::min_element(levels.begin(), levels.end()), -50.0);
    // Given the wrong way round, the range is the same.
    analyser.compute(history, 246, 800, 2600, -20, -50, levels.data());
    EXPECT_EQ(*std::max_element(levels.begin(), levels.end()), -20.0);
    EXPECT_EQ(*std::min_element(levels.begin(), levels.end()), -50.0);
}

TEST(SpectrumAnalyser, NeverWritesMoreThanAskedOrThanTheBufferLimit) {
    SampleHistory history;
    writeTone(history, 44100, 1500, 8000.0);
    SpectrumAnalyser analyser;
    // Lies above the 0 dB upper limit, so no clamped level can be mistaken for it.
    constexpr double kUntouched = 12345.0;
    struct Case {
        std::int64_t columns;
        double lowHz;
        double highHz;
        std::size_t written;
    };
    for (const Case& c :
         {Case{10, 800, 2600, 10}, Case{5000, 800, 2600, kMaxSpectrumColumns}, Case{0, 800, 2600, 0},
          Case{-7, 800, 2600, 0}, Case{10, 2600, 800, 0}, Case{10, 800, 800, 0}, Case{10, -100, 800, 0}}) {
        std::vector<double> buffer(6000, kUntouched);
        EXPECT_EQ(analyser.compute(history, c.columns, c.lowHz, c.highHz, -120, 0, buffer.data()), c.written)
            << c.columns << " columns " << c.lowHz << ".." << c.highHz;
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            // Checks both directions: values below the written count must have changed, and those
            // from it onwards must still hold the marker.
            ASSERT_EQ(buffer[i] == kUntouched, i >= c.written) << "value " << i << " of " << c.columns;
        }
    }
    EXPECT_EQ(analyser.compute(history, 10, 800, 2600, -120, 0, nullptr), 0u);
}

TEST(SpectrumAnalyser, ReadsTheFloorBeforeAnyInput) {
    SampleHistory history;
    SpectrumAnalyser analyser;
    // Starts at 1.0, outside the range of -120 to 0, so a column left unwritten would fail the
    // check below.
    std::vector<double> levels(50, 1.0);
    ASSERT_EQ(analyser.compute(history, 50, 800, 2600, -120, 0, levels.data()), 50u);
    for (double level : levels) {
        EXPECT_EQ(level, -120.0);
    }
}

} // namespace
} // namespace sstv::audio
