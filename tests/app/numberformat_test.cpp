// Pattern-based number formatting and reading numbers from texts.
#include "common/NumberFormat.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

struct FormatCase {
    double value;
    const char* pattern;
    const char* expected;
};

TEST(NumberFormat, PatternTable) {
    const FormatCase cases[] = {
        // "-###": nearest whole number, minus only when negative, nothing for 0.
        {0.0, "-###", ""},
        {-0.0, "-###", ""},
        {0.4, "-###", ""},
        {-0.4, "-###", ""}, // rounds to zero: no lone minus sign
        {-23.4, "-###", "-23"},
        {23.6, "-###", "24"},
        {1234.0, "-###", "1234"}, // digits never drop off
        {2.5, "-###", "3"},       // halves away from zero
        {-2.5, "-###", "-3"},
        {0.5, "-###", "1"},
        // "0.0000": at least one digit before the point, four after.
        {0.0, "0.0000", "0.0000"},
        {0.04236, "0.0000", "0.0424"},
        {1.23456, "0.0000", "1.2346"},
        {12.5, "0.0000", "12.5000"},
        {-0.00004, "0.0000", "0.0000"},
        {-0.5, "0.0000", "-0.5000"},
        // "#####": nearest whole number, nothing for 0.
        {0.0, "#####", ""},
        {3000.0, "#####", "3000"},
        {123456.0, "#####", "123456"},
        {-2000.0, "#####", "-2000"}, // a negative value keeps its sign
        // "00", "000", "0000": zero-padded whole numbers.
        {7.0, "00", "07"},
        {12.0, "00", "12"},
        {123.0, "00", "123"},
        {0.0, "00", "00"},
        {42.3, "000", "042"},
        {235.0, "000", "235"},
        {25.0, "0000", "0025"},
        // "#.00000000": the skew.
        {0.999375, "#.00000000", ".99937500"},
        {1.0, "#.00000000", "1.00000000"},
        {1.0005, "#.00000000", "1.00050000"},
        {1.000000004, "#.00000000", "1.00000000"},
        {1.000000006, "#.00000000", "1.00000001"},
        {0.0, "#.00000000", ".00000000"},
        // "-###.0000" and "-###.00": the timing offset.
        {0.0, "-###.0000", ".0000"},
        {-1.25, "-###.0000", "-1.2500"},
        {12.34567, "-###.0000", "12.3457"},
        {-0.00001, "-###.0000", ".0000"},
        {-0.125, "-###.00", "-.13"}, // an exact half at the second decimal
        {0.125, "-###.00", ".13"},
        {99.995, "-###.00", "100.00"}, // carries into a new digit
        {-150.5, "-###.00", "-150.50"},
        // "##############": a frequency in hertz, whole digits only.
        {14230000.0, "##############", "14230000"},
        {7171000.4, "##############", "7171000"},
        // "#" and a pattern of optional decimals.
        {5.0, "#", "5"},
        {1.5, "#.##", "1.5"},
        {1.0, "#.##", "1"},
        {1.25, "0.0#", "1.25"},
        {1.2, "0.0#", "1.2"},
        // "+" shows a plus sign before a value that is not negative.
        {3.0, "+#", "+3"},
        {-3.0, "+#", "-3"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.expected)
            << c.value << " with \"" << c.pattern << "\"";
    }
}

TEST(NumberFormat, NonFiniteValuesAndBadPatterns) {
    EXPECT_EQ(FormatNumber(std::nan(""), u"-###"), "nan");
    EXPECT_EQ(FormatNumber(-std::numeric_limits<double>::infinity(), u"0.00"), "-inf");
    EXPECT_EQ(FormatNumber(1e20, u"#").size(), 21);
    EXPECT_THROW(FormatNumber(1.0, u"#,###"), std::invalid_argument);
    EXPECT_THROW(FormatNumber(1.0, u"0.0.0"), std::invalid_argument);
}

struct ReadCase {
    std::string text;
    double expected;
};

TEST(NumberFormat, TextToNumberReadsTheLeadingNumber) {
    const ReadCase cases[] = {
        {"", 0.0},
        {"abc", 0.0},
        {"12", 12.0},
        {"12abc", 12.0},
        {"  -3.5 ms", -3.5},
        {"+7", 7.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-.25x", -0.25},
        {"1e-05", 1e-05}, // how a small real is written in its plain form
        {"2.5E3", 2500.0},
        {"3e", 3.0},   // an exponent without digits is not part of the number
        {"4e+x", 4.0}, // nor is one with a sign only
        {"1,5", 1.0},  // no locale: the comma ends the number
        {"-", 0.0},
        {".", 0.0},
        {"- 5", 0.0},
        {"0.000000000000000000001", 1e-21},
        {"3000", 3000.0},
        {"1.0005", 1.0005},
        {"1e400", std::numeric_limits<double>::infinity()},
        {"-1e400", -std::numeric_limits<double>::infinity()},
        {"1e-400", 0.0},
        {"1e999999999999999999999", std::numeric_limits<double>::infinity()},
        // Zeros after the point count toward the size when a number overflows:
        // about 1e-326 is too small for a double, about 1e396 too large.
        {"0." + std::string(330, '0') + "1e5", 0.0},
        {"-0." + std::string(330, '0') + "1e5", 0.0},
        {"0.0001e400", std::numeric_limits<double>::infinity()},
        {"000.0001e-400", 0.0},
        {"\xd9\xa3", 0.0}, // digits of other scripts are not read
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TextToNumber(QString::fromStdString(c.text)), c.expected) << '"' << c.text << '"';
    }
}

TEST(NumberFormat, TextToIntegerTruncatesTowardZeroAndSaturates) {
    EXPECT_EQ(TextToInteger(u"12"), 12);
    EXPECT_EQ(TextToInteger(u"3.9"), 3);
    EXPECT_EQ(TextToInteger(u"-2.7"), -2);
    EXPECT_EQ(TextToInteger(u"64.9 dB"), 64);
    EXPECT_EQ(TextToInteger(u"word"), 0);
    EXPECT_EQ(TextToInteger(u"1e30"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(TextToInteger(u"-1e30"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(TruncateToInteger(std::nan("")), 0);
    EXPECT_EQ(TruncateToInteger(-9223372036854775808.0), std::numeric_limits<std::int64_t>::min());
}

TEST(NumberFormat, FormattedNumbersReadBack) {
    // A value shown with a pattern reads back as the value shown.
    for (const double v : {0.999375, 1.0005, -12.25, 3000.0}) {
        const QString shown = FormatNumber(v, u"-###.00000000");
        EXPECT_DOUBLE_EQ(TextToNumber(shown), v) << shown.toStdString();
    }
}

} // namespace
