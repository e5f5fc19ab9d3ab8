// The names and texts of saved pictures: the timestamped name in UTC (also from a local time in a
// zone half an hour off the whole hours), the noise suffix, blanks and unsafe characters in the mode
// name, the strip's text and the numbered names that keep same-second saves apart.
#include "images/SavedImageName.h"

#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

// Marks the time as UTC, so the expected names do not depend on the time zone of the machine that
// runs the test.
QDateTime utc(int y, int mo, int d, int h, int mi, int s) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), QTimeZone::utc());
}

// A row without noise expects no suffix at all, which is not the same as a noise near zero: that
// gives "-000".
struct NameCase {
    const char* what;
    QDateTime time;
    const char* mode;
    std::optional<double> noise;
    bool png;
    const char* expected;
};

TEST(SavedImageName, NamesFromTheUtcTimeModeNoiseAndFormat) {
    // The suffix is the three decimals of the noise after rounding: 1.2346 becomes 1.235 and gives
    // 235. In the mode name a blank, slash or control character turns into one hyphen, with no
    // merging or trimming, so " PD 120  HQ" gives "-PD-120--HQ" behind the separating hyphen.
    const NameCase cases[] = {
        {"plain JPEG", utc(2024, 3, 5, 7, 8, 9), "Scottie 1", std::nullopt, false,
         "20240305-070809-Scottie-1.jpg"},
        {"PNG", utc(2024, 3, 5, 7, 8, 9), "Scottie 1", std::nullopt, true, "20240305-070809-Scottie-1.png"},
        {"noise 0.0234", utc(2024, 3, 5, 7, 8, 9), "Martin 1", 0.0234, false,
         "20240305-070809-Martin-1-023.jpg"},
        {"noise 1.2346 keeps the last three", utc(2024, 3, 5, 7, 8, 9), "Martin 1", 1.2346, true,
         "20240305-070809-Martin-1-235.png"},
        {"noise 0.0004", utc(2024, 3, 5, 7, 8, 9), "Martin 1", 0.0004, false,
         "20240305-070809-Martin-1-000.jpg"},
        {"noise 0.5", utc(2024, 3, 5, 7, 8, 9), "Martin 1", 0.5, false, "20240305-070809-Martin-1-500.jpg"},
        {"every blank", utc(2024, 3, 5, 7, 8, 9), " PD 120  HQ", std::nullopt, false,
         "20240305-070809--PD-120--HQ.jpg"},
        {"slash and control characters", utc(2024, 3, 5, 7, 8, 9), "Robot 36/72\tx\n", std::nullopt, true,
         "20240305-070809-Robot-36-72-x-.png"},
        {"midnight", utc(2024, 1, 1, 0, 0, 0), "PD90", std::nullopt, false, "20240101-000000-PD90.jpg"},
        {"year's end", utc(2023, 12, 31, 23, 59, 59), "PD90", 0.0234, true, "20231231-235959-PD90-023.png"},
        {"leap day", utc(2024, 2, 29, 12, 0, 1), "PD90", std::nullopt, false, "20240229-120001-PD90.jpg"},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(images::savedImageFileName(c.time, QString::fromUtf8(c.mode), c.noise, c.png),
                  QString::fromUtf8(c.expected))
            << c.what;
    }
}

TEST(SavedImageName, InformationTextKeepsTheModeNamesBlanks) {
    // The seconds are dropped here (07:08:09 gives 0708), and the noise is rounded to four
    // decimals, so 0.02346 reads 0.0235.
    EXPECT_EQ(images::informationText(utc(2024, 3, 5, 7, 8, 9), QStringLiteral("PD 120"), 0.02346),
              QStringLiteral("2024-03-05 0708 UTC  PD 120  0.0235"));
    EXPECT_EQ(images::informationText(utc(2023, 12, 31, 23, 59, 59), QStringLiteral("Scottie DX"), 1.5),
              QStringLiteral("2023-12-31 2359 UTC  Scottie DX  1.5000"));
}

TEST(SavedImageName, NoiseSuffixOfAFigureThatIsNoNumber) {
    // Not-a-number still has to give three digits that fit a file name. In the figure after it the
    // whole part is dropped and 789 remains.
    EXPECT_EQ(images::noiseSuffix(std::nan("")), QStringLiteral("000"));
    EXPECT_EQ(images::noiseSuffix(123456.789), QStringLiteral("789"));
}

TEST(SavedImageName, NumberedNamesGoBeforeTheExtension) {
    // Number 1 returns the name as it is; from 2 on the number goes in front of the extension.
    // Digits already in the name are not read as a number, so "PD-90" with 13 becomes "PD-90-13".
    EXPECT_EQ(images::numberedFileName(QStringLiteral("a-b.png"), 1), QStringLiteral("a-b.png"));
    EXPECT_EQ(images::numberedFileName(QStringLiteral("a-b.png"), 2), QStringLiteral("a-b-2.png"));
    EXPECT_EQ(images::numberedFileName(QStringLiteral("20240101-000000-PD-90.jpg"), 13),
              QStringLiteral("20240101-000000-PD-90-13.jpg"));
    EXPECT_EQ(images::numberedFileName(QStringLiteral("noextension"), 3), QStringLiteral("noextension-3"));
}

// Sets the process's time zone while it lives.
class TimeZone {
public:
    // The old value is copied into a string before setenv runs, since the pointer from getenv may
    // not survive the change.
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        setenv("TZ", zone, 1);
        // Makes the C library take up the new TZ value at once.
        tzset();
    }
    // Runs even when an ASSERT leaves the test early, so later tests in the process get their own
    // zone back.
    ~TimeZone() {
        if (old_) {
            setenv("TZ", old_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    // Empty when TZ was not set at all, in which case the destructor removes the variable instead
    // of setting it to an empty text.
    std::optional<std::string> old_;
};

TEST(SavedImageName, ALocalTimeHalfAnHourOffTheWholeHoursNamesItsTrueUtcTime) {
    // Has to come before the local times below, which take their offset from the zone in force.
    TimeZone india("Asia/Kolkata"); // +05:30 all year
    const QDateTime local(QDate(2024, 1, 1), QTime(3, 0, 0), Qt::LocalTime);
    // A system without this zone's data would fail the names below for a misleading reason. The
    // offset expected is 19800 seconds.
    ASSERT_EQ(local.offsetFromUtc(), 5 * 3600 + 30 * 60) << "the zone did not take effect";
    // 03:00 less 5:30 is 21:30 on the day before, which also takes the name back into the old
    // year.
    EXPECT_EQ(images::savedImageFileName(local, QStringLiteral("PD 120"), std::nullopt, false),
              QStringLiteral("20231231-213000-PD-120.jpg"));
    // Just after local midnight the name carries the day before.
    const QDateTime afterMidnight(QDate(2024, 3, 1), QTime(0, 10, 0), Qt::LocalTime);
    // 00:10 on 1 March less 5:30 is 18:40 on 29 February, as 2024 is a leap year.
    EXPECT_EQ(images::savedImageFileName(afterMidnight, QStringLiteral("PD 120"), std::nullopt, true),
              QStringLiteral("20240229-184000-PD-120.png"));
    EXPECT_EQ(images::informationText(afterMidnight, QStringLiteral("PD 120"), 0),
              QStringLiteral("2024-02-29 1840 UTC  PD 120  0.0000"));
}

} // namespace
