// The UTC offset in whole hours, truncated toward zero.
#include "common/UtcOffset.h"

#include <QTimeZone>
#include <gtest/gtest.h>

// Checks wholeHoursFromUtc with part-hour offsets on both sides of UTC, because rounding down and
// truncating differ only below zero: -3:30 must give -3, where rounding down would give -4. One
// zone appears in winter and summer, so the offset must follow the date.
TEST(UtcOffset, WholeHoursTruncatedTowardZero) {
    struct Case {
        const char* zone;
        QDate date;
        qint64 hours;
    };
    const Case cases[] = {
        {"Asia/Kolkata", QDate(2024, 1, 15), 5},       // +5:30
        {"America/St_Johns", QDate(2024, 1, 15), -3},  // -3:30 in winter
        {"America/St_Johns", QDate(2024, 7, 15), -2},  // -2:30 with daylight-saving time
        {"Europe/Berlin", QDate(2024, 7, 15), 2},      // +1 with daylight-saving time
        {"Asia/Kathmandu", QDate(2024, 1, 15), 5},     // +5:45
        {"Pacific/Marquesas", QDate(2024, 1, 15), -9}, // -9:30
        {"UTC", QDate(2024, 1, 15), 0},
    };
    for (const Case& c : cases) {
        const QTimeZone zone(c.zone);
        // Tells a zone missing from the system's time zone data apart from a wrong offset.
        ASSERT_TRUE(zone.isValid()) << c.zone;
        EXPECT_EQ(wholeHoursFromUtc(QDateTime(c.date, QTime(12, 0), zone)), c.hours) << c.zone;
    }
}
