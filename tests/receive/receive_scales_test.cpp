// The tuning scales, the acceptance of automatic values, the transmit progress and the texts of the
// status display, on their own.
#include "QtPrinters.h"
#include "common/ImageStartTime.h"
#include "receive/AutoTuning.h"
#include "receive/SoundInputRows.h"
#include "receive/StatusTexts.h"
#include "receive/TuningScale.h"
#include "transmit/TransmitProgress.h"

#include <gtest/gtest.h>
#include <limits>

using namespace receive;

namespace {
// Every ordered comparison with a NaN is false, so code that only rejects values below or above a
// range would let it through. The cases below check that it is refused explicitly, and infinity
// with it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

// The fraction is cut off before the complement to 3000 is taken. 1234.9 is stored as 1234 and
// reaches the engine as 3000 - 1234 = 1766. Subtracting first would give 1765.1 and lose one, and
// the two values would no longer add up to 3000.
TEST(ReceiveScales, ThresholdPositionsReachTheEngineAsTheirComplement) {
    struct Case {
        double value;
        std::int64_t engine;
        std::int64_t stored;
    };
    for (const Case& c :
         {Case{0, 3000, 0}, Case{3000, 0, 3000}, Case{1700, 1300, 1700}, Case{1234.9, 1766, 1234}}) {
        EXPECT_EQ(engineThreshold(c.value), c.engine) << c.value;
        EXPECT_EQ(storedThreshold(c.value), c.stored) << c.value;
    }
}

// Position 5000 is the centre, and the full travel to either side is 0.000625, or 20 times that
// under x20. Position 6000 is a fifth of the way up: 1 + 0.2 * 0.000625 = 1.000125, and with x20
// it is 1.0025. The text has eight decimals and drops the zero before the point.
TEST(ReceiveScales, SkewPositionsGiveTheirSkewAndText) {
    struct Case {
        int position;
        bool x20;
        const char* text;
    };
    for (const Case& c :
         {Case{0, false, ".99937500"}, Case{10000, false, "1.00062500"}, Case{0, true, ".98750000"},
          Case{10000, true, "1.01250000"}, Case{5000, true, "1.00000000"}, Case{6000, false, "1.00012500"},
          Case{6000, true, "1.00250000"}}) {
        EXPECT_EQ(skewText(skewAtPosition(c.position, c.x20)), QString::fromLatin1(c.text))
            << c.position << (c.x20 ? " x20" : "");
    }
    EXPECT_EQ(skewAtPosition(5000, true), 1.0) << "the centre is exactly no correction under either factor";
}

// Setting the slider from a stored skew must not move it, under either factor. One position is
// only 0.000000125, so the conversion back has to round; cutting off could land one position too
// low.
TEST(ReceiveScales, EverySkewPositionConvertsBackToItself) {
    for (bool x20 : {false, true}) {
        for (int p = 0; p <= kSkewTop; ++p) {
            ASSERT_EQ(skewSliderPosition(skewAtPosition(p, x20), x20), p) << p << (x20 ? " x20" : "");
        }
    }
    // 0.0003 / 0.000000125 = 2400 positions above the centre.
    EXPECT_EQ(skewSliderPosition(1.0003, false), 7400) << "the nearest position, not the one below";
    // 0.002 / 20 = 0.0001, which is 800 positions above the centre.
    EXPECT_EQ(skewSliderPosition(1.002, true), 5800) << "a skew under x20 divides its deviation by 20";
    // The result is optional: a value that is not finite has no position, so it comes back empty.
    EXPECT_FALSE(skewSliderPosition(kNaN, false));
    EXPECT_FALSE(skewSliderPosition(kInf, false));
    // The position is not clamped to the scale, so a caller can tell that the value was out of
    // range. An empty result would fail here too, since it compares as less than any number.
    EXPECT_GT(skewSliderPosition(5.0, false), kSkewTop) << "far beyond the range stays beyond it";
}

// One position is 0.1 ms and 5000 is zero, so 4997 gives -0.3 ms and the ends lie at 500 ms on
// either side. As with the skew, the zero before the point is left out.
TEST(ReceiveScales, OffsetPositionsGiveTheirMillisecondsAndText) {
    struct Case {
        int position;
        const char* label;
    };
    for (const Case& c : {Case{0, "-500.0000 msec"}, Case{5000, ".0000 msec"}, Case{10000, "500.0000 msec"},
                          Case{5001, ".1000 msec"}, Case{4997, "-.3000 msec"}}) {
        EXPECT_EQ(fineOffsetText(fineOffsetAtPosition(c.position)), QString::fromLatin1(c.label))
            << c.position;
    }
    // Tenths have no exact binary form, so this trip there and back also depends on rounding to
    // the nearest position.
    for (int p = 0; p <= kOffsetTop; ++p) {
        ASSERT_EQ(offsetSliderPosition(fineOffsetAtPosition(p)), p) << p;
    }
    // 12.5 ms is 125 positions above 5000.
    EXPECT_EQ(offsetSliderPosition(12.5), 5125);
    EXPECT_EQ(offsetSetterText(12.5), QStringLiteral("12.5000"));
    // The argument is in milliseconds and the text in seconds: 1339.338 ms is shown as 1.34.
    EXPECT_EQ(majorOffsetText(3 * 446.446), QStringLiteral("1.34"));
    EXPECT_EQ(majorOffsetText(0), QStringLiteral(".00"));
    EXPECT_FALSE(offsetSliderPosition(kNaN));
}

// Steps do not add up when several keys are held. Control wins over Alt, and Alt over Shift, so
// Shift with Alt gives 100 and not 110.
TEST(ReceiveScales, LabelClickStepsByTheLastModifierHeld) {
    struct Case {
        Qt::KeyboardModifiers modifiers;
        int step;
    };
    for (const Case& c : {Case{Qt::NoModifier, 1}, Case{Qt::ShiftModifier, 10}, Case{Qt::AltModifier, 100},
                          Case{Qt::ControlModifier, 1000}, Case{Qt::ShiftModifier | Qt::AltModifier, 100},
                          Case{Qt::AltModifier | Qt::ControlModifier, 1000},
                          Case{Qt::ShiftModifier | Qt::ControlModifier, 1000}}) {
        EXPECT_EQ(labelClickStep(c.modifiers), c.step) << int(c.modifiers);
    }
}

// Each press gets the offset and the state that the press before it returned. From zero, the
// offset goes to +300 ms, then to -300 ms, then back to 0, which are positions 8000, 2000 and
// 5000. State 0 at the end means that the next press starts the cycle again.
TEST(ReceiveScales, LineShiftCyclesThroughPlusMinusAndBack) {
    double fine = 0;
    std::int64_t state = 0;
    QList<int> positions;
    for (int press = 0; press < 3; ++press) {
        const HalfOffsetStep step = halfOffsetStep(state, fine, 300.0);
        fine = step.fineOffset;
        state = step.nextState;
        positions << *offsetSliderPosition(fine);
    }
    EXPECT_EQ(positions, (QList<int>{8000, 2000, 5000}));
    EXPECT_EQ(state, 0);
}

// Two tests apply. The limits are exclusive, and if either of them is 0 both are ignored. The
// slider's reach always applies and includes its ends. So 1.001 is refused even without limits,
// because the plain scale ends at 1.000625.
TEST(ReceiveScales, AutomaticValuesAreTakenOnlyWithinLimitsAndReach) {
    struct Case {
        double value, minimum, maximum;
        bool taken;
        const char* why;
    };
    const double low = lowestSkew(false);
    const double high = highestSkew(false);
    for (const Case& c : {
             Case{1.0002, 0.9999, 1.0003, true, "strictly between the limits"},
             Case{1.0003, 0.9999, 1.0003, false, "equal to the upper limit"},
             Case{0.9999, 0.9999, 1.0003, false, "equal to the lower limit"},
             Case{1.0005, 0.9999, 1.0003, false, "beyond the upper limit"},
             Case{1.0005, 0.0, 1.0003, true, "a zero lower limit switches the test off"},
             Case{0.9994, 0.9999, 0.0, true, "a zero upper limit switches the test off"},
             Case{kNaN, 0.0, 0.0, false, "not a number, even without limits"},
             Case{kNaN, 0.9999, 1.0003, false, "not a number"},
             Case{kInf, 0.0, 0.0, false, "infinite"},
             Case{1.001, 0.0, 0.0, false, "beyond the slider's reach"},
             Case{0.0, 0.0, 0.0, false, "no measurement at all"},
             Case{high, 0.0, 0.0, true, "the slider's end itself"},
         }) {
        EXPECT_EQ(acceptAutomaticValue(c.value, c.minimum, c.maximum, low, high), c.taken) << c.why;
    }
    // Under x20 the scale ends at 1.0125, so 1.01 fits.
    EXPECT_TRUE(acceptAutomaticValue(1.01, 0, 0, lowestSkew(true), highestSkew(true)))
        << "x20 reaches further";
    // The upper limit of 0 switches the limits off, and -499 is inside the reach of -500 to 500.
    // The next value, -501, is outside it.
    EXPECT_TRUE(acceptAutomaticValue(-499.0, -500, 0, kLowestFineOffset, kHighestFineOffset));
    EXPECT_FALSE(acceptAutomaticValue(-501.0, 0, 0, kLowestFineOffset, kHighestFineOffset));
}

TEST(ReceiveScales, TransmitProgressCountsLinesAfterTheHeader) {
    const double lineMs = 446.446;
    // 44.1 samples pass per millisecond at 44100 Hz, so one line takes about 19688 samples.
    const double samplesPerLine = lineMs * 44.1;
    // Gives the sample count at which that many lines are through, with 62181 samples before the
    // first. The cases use 0.999 and 1.001 because a thousandth of a line is about 20 samples,
    // which is more than the cut to a whole number can shift.
    const auto after = [&](double lines) { return std::int64_t(62181 + lines * samplesPerLine); };
    struct Case {
        std::int64_t samples;
        std::int64_t visCode;
        std::int64_t line;
        const char* why;
    };
    // VIS codes 32, 36, 48 and 52 count double, and the cap of 256 applies after the doubling: 200
    // lines under code 36 would be 400 and give 256.
    for (const Case& c : {
             Case{0, 44, 0, "nothing sent"},
             Case{62181, 44, 0, "lead-in and header through: still line 0"},
             Case{after(0.999), 44, 0, "first line not complete"},
             Case{after(1.001), 44, 1, "one line"},
             Case{after(10.5), 44, 10, "ten lines"},
             Case{after(1.001), 32, 2, "Martin M4 counts two rows per line"},
             Case{after(1.001), 36, 2, "Martin M3"},
             Case{after(2.001), 48, 4, "Scottie S4"},
             Case{after(3.001), 52, 6, "Scottie S3"},
             Case{after(300), 44, 256, "capped at the line count"},
             Case{after(200), 36, 256, "doubled and capped"},
         }) {
        EXPECT_EQ(transmit::transmitLine(c.samples, lineMs, c.visCode, 256), c.line) << c.why;
    }
}

// Most numbers are rounded and print as nothing when they are zero, which leaves two spaces before
// "Hz". The image line and the noise are exceptions: they print 0 and 0.0000.
TEST(ReceiveScales, StatusTextsAreExact) {
    EXPECT_EQ(decodeStateText(0, 0, 0), QStringLiteral("Waiting for VIS Code"));
    EXPECT_EQ(decodeStateText(1, 37, -23.4), QStringLiteral("Getting image line 37 with offset -23 Hz"));
    EXPECT_EQ(decodeStateText(1, 0, 0), QStringLiteral("Getting image line 0 with offset  Hz"));
    EXPECT_EQ(decodeStateText(2, 0, 0), QStringLiteral("Idle"));
    EXPECT_EQ(decodeStateText(3, 0, 0), QStringLiteral("Image Done"));
    EXPECT_EQ(decodeStateText(4, 0, 0), QStringLiteral("Starting to get image"));
    EXPECT_EQ(decodeStateText(5, 0, 0), QStringLiteral("Receive Finished"));
    EXPECT_EQ(decodeStateText(6, 0, 0), QStringLiteral("Noise Abort"));
    // An unknown state gives no text at all, which is different from an empty one.
    EXPECT_FALSE(decodeStateText(7, 0, 0));
    EXPECT_EQ(lastOffsetText(12.6, 0.04236), QStringLiteral("Last Offset 13 Hz   Noise: 0.0424"));
    EXPECT_EQ(lastOffsetText(0, 0), QStringLiteral("Last Offset  Hz   Noise: 0.0000"));
    // The arguments are engine values, so the text shows their complement to 3000: 1300, 1000 and
    // 2999 become 1700, 2000 and 1.
    EXPECT_EQ(thresholdText(1300, 1000, 2999), QStringLiteral("1700 [2000] 1"));
    EXPECT_EQ(thresholdText(3000, 3000, 3000), QStringLiteral(" [] "));
    EXPECT_EQ(ignoredVisText(99, QString()), QStringLiteral("Ignored VIS code 99 "));
    EXPECT_EQ(ignoredVisText(44, QStringLiteral("Martin M1")),
              QStringLiteral("Ignored VIS code 44 Martin M1"));
    // A total of zero samples means that no file is being decoded, and the other arguments are
    // then ignored.
    EXPECT_EQ(windowTitle(0, 0, 44100, 16, 1), QStringLiteral("Velmora SSTV"));
    EXPECT_EQ(windowTitle(1000, 250, 11025, 8, 2),
              QStringLiteral("SSTV decoding audio file sample 250 of 1000  11025 Hz 8 bits 2 channels"));
    EXPECT_EQ(freqOffsetMessage(-7.6), QStringLiteral("FREQOFFSET -8"));
}

// A row counts as streaming by its first nine letters alone. The receiver number is stricter: it
// needs a space after the word, so "StreamingX 3" has none. After the space, text that is not a
// number gives receiver 0, which must not be confused with the empty result.
TEST(ReceiveScales, StreamingRowsAndTheirReceivers) {
    EXPECT_TRUE(isStreamingRow(QStringLiteral("Streaming")));
    EXPECT_TRUE(isStreamingRow(QStringLiteral("Streaming 3")));
    EXPECT_TRUE(isStreamingRow(QStringLiteral("Streaming Device X")));
    EXPECT_FALSE(isStreamingRow(QStringLiteral("Built-in Microphone")));
    EXPECT_FALSE(isStreamingRow(QStringLiteral("Streamin")));
    EXPECT_FALSE(streamingReceiver(QStringLiteral("Streaming")));
    EXPECT_FALSE(streamingReceiver(QStringLiteral("StreamingX 3")));
    EXPECT_EQ(streamingReceiver(QStringLiteral("Streaming 3")), 3);
    EXPECT_EQ(streamingReceiver(QStringLiteral("Streaming 12")), 12);
    EXPECT_EQ(streamingReceiver(QStringLiteral("Streaming Device X")), 0);
    EXPECT_EQ(receiverPrefix(7), QStringLiteral("07"));
    EXPECT_EQ(receiverPrefix(0), QStringLiteral("00"));
    EXPECT_EQ(receiverPrefix(12), QStringLiteral("12"));
}

TEST(ReceiveScales, StartTimeIsTheMomentOnTheUtcClockWhateverTheZone) {
    // Half-hour and quarter-hour zones come out exact, and the date rolls back across midnight.
    const struct {
        int offsetSeconds;
        QTime local;
        QDate utcDate;
        QTime utc;
    } cases[] = {
        {5 * 3600 + 1800, QTime(1, 30, 15), QDate(2024, 2, 29), QTime(20, 0, 15)},
        {5 * 3600 + 2700, QTime(1, 30, 15), QDate(2024, 2, 29), QTime(19, 45, 15)},
        {-(3 * 3600 + 1800), QTime(22, 0, 0), QDate(2024, 3, 2), QTime(1, 30, 0)},
        {0, QTime(12, 0, 0), QDate(2024, 3, 1), QTime(12, 0, 0)},
    };
    for (const auto& c : cases) {
        // The offset is fixed in the value itself, so the result does not depend on the time zone
        // of the machine. 01:30:15 on 1 March at +5:30 is 20:00:15 UTC on 29 February, since 2024
        // is a leap year.
        const QDateTime local(QDate(2024, 3, 1), c.local, Qt::OffsetFromUTC, c.offsetSeconds);
        EXPECT_EQ(imageStartUtc(imageStartTimestampAt(local)), QDateTime(c.utcDate, c.utc, Qt::UTC))
            << c.offsetSeconds;
        EXPECT_GT(imageStartTimestampAt(local), 0) << "0 stays free for none";
    }
}
