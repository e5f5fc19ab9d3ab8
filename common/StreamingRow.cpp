/*
 * Builds numbered rows and recognises streaming rows by their shared, case-sensitive prefix.
 */
#include "common/StreamingRow.h"

bool isStreamingRow(const QString& text) {
    return text.startsWith(QLatin1StringView(kStreamingRow));
}

QString streamingReceiverRow(std::int64_t receiver) {
    return QLatin1StringView(kStreamingRow) + u' ' + QString::number(receiver);
}
