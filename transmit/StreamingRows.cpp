/*
 * Keeps the device rows in order, appends one streaming row per receiver, then finds the selection
 * again: a device by its position, a stream by its text.
 */
#include "transmit/StreamingRows.h"

#include "common/StreamingRow.h"

namespace transmit {

StreamingRows rebuildStreamingRows(const QStringList& rows, int selected, std::int64_t count) {
    StreamingRows result;
    int keptBeforeSelected = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (!isStreamingRow(rows[i])) {
            result.rows << rows[i];
            // For "Streaming 0", "Mic", "Line" with row 2 selected, only "Mic" counts, so "Line"
            // is found at row 1.
            keptBeforeSelected += i < selected ? 1 : 0;
        }
    }
    const int kept = int(result.rows.size());
    for (std::int64_t receiver = 0; receiver < count; ++receiver) {
        result.rows << streamingReceiverRow(receiver);
    }
    if (selected < 0 || selected >= rows.size()) {
        return result; // no row was chosen, and none is
    }
    if (!isStreamingRow(rows[selected])) {
        result.row = keptBeforeSelected; // a device stays chosen
        return result;
    }
    // With "Streaming 2" chosen and a count of 2, the search gives -1 and the selection falls to
    // row 0.
    result.row = int(result.rows.indexOf(rows[selected], kept));
    if (result.row < 0) {
        result.row = result.rows.isEmpty() ? -1 : 0;
        result.rowChanged = true;
    }
    return result;
}

} // namespace transmit
