// The local offset from UTC in whole hours.
#pragma once

#include <QDateTime>

// The offset of the given local time from UTC, truncated toward zero to whole
// hours: +5:30 gives 5, -3:30 gives -3.
qint64 wholeHoursFromUtc(const QDateTime& localTime);
