/*
 * Takes the receiver number out of a streaming row's text, and writes one as a command prefix.
 */
#include "receive/SoundInputRows.h"

#include "common/NumberFormat.h"

namespace receive {

std::optional<std::int64_t> streamingReceiver(const QString& text) {
    // The length is tested first, so text[9] exists when read.
    if (!isStreamingRow(text) || text.size() < 10 || text[9] != u' ') {
        return std::nullopt;
    }
    return TextToInteger(QStringView(text).mid(10));
}

QString receiverPrefix(std::int64_t receiver) {
    return FormatNumber(double(receiver), u"00");
}

} // namespace receive
