#include "receive/ImageStartTime.h"

#include <cmath>

namespace receive {

double imageStartTimestampAt(const QDateTime& localTime, std::int64_t utcOffsetHours) {
    // Wall-clock arithmetic: the local date and time read as if they were UTC, then the whole
    // hours taken off, so a daylight-saving change on the local side cannot shift the result.
    const QDateTime wall(localTime.date(), localTime.time(), Qt::UTC);
    return double(wall.addSecs(-utcOffsetHours * 3600).toSecsSinceEpoch());
}

QDateTime imageStartUtc(double timestamp) {
    return QDateTime::fromSecsSinceEpoch(std::int64_t(std::floor(timestamp)), Qt::UTC);
}

} // namespace receive
