#include "common/UtcOffset.h"

qint64 wholeHoursFromUtc(const QDateTime& localTime) {
    constexpr int kSecondsPerHour = 3600;
    // Integer division truncates toward zero, as the offset must.
    return localTime.offsetFromUtc() / kSecondsPerHour;
}
