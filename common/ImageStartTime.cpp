/*
 * Converts between QDateTime and seconds held in a double, flooring fractions on the way back.
 */
#include "common/ImageStartTime.h"

#include <cmath>

double imageStartTimestampAt(const QDateTime& moment) {
    return double(moment.toSecsSinceEpoch());
}

QDateTime imageStartUtc(double timestamp) {
    return QDateTime::fromSecsSinceEpoch(std::int64_t(std::floor(timestamp)), Qt::UTC);
}
