// The UTC date and time at which a received picture began, as the main window keeps it in
// imageStartTimestamp: seconds since 1970-01-01 00:00 UTC, 0 meaning none.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace receive {

// The picture's start from a local date and time and the whole-hour offset of local time from UTC:
// the local wall-clock time less utcOffset hours (the day, month and year roll over as needed).
double imageStartTimestampAt(const QDateTime& localTime, std::int64_t utcOffsetHours);

// The UTC date and time a timestamp holds (for naming the saved picture).
QDateTime imageStartUtc(double timestamp);

} // namespace receive
