// The UTC date and time at which a received picture began, as the main window keeps it in
// imageStartTimestamp: seconds since 1970-01-01 00:00 UTC, 0 meaning none.
#pragma once

#include <QDateTime>
#include <cstdint>

// The picture's start from the moment it began, read on the UTC clock: a zone's offset from UTC
// need not be whole hours (India, Newfoundland, Nepal), so no local time is involved.
double imageStartTimestampAt(const QDateTime& moment);

// The UTC date and time a timestamp holds (for naming the saved picture).
QDateTime imageStartUtc(double timestamp);
