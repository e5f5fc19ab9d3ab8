// The streaming rows of the sound input menu rebuilt for the SDR program's receivers: every row
// that begins with "Streaming" goes (a device so named too), then "Streaming 0" to "Streaming n-1"
// follow the devices.
#pragma once

#include <QStringList>
#include <cstdint>

namespace transmit {

struct StreamingRows {
    QStringList rows;
    int row = -1;            // the row to select
    bool rowChanged = false; // the chosen input is gone: the input changes to row 0
};

// The menu's rows after a reply counting `count` receivers. The chosen row stays chosen when a row
// of its text is rebuilt; when it is gone, row 0 is chosen (none when the menu is left empty).
StreamingRows rebuildStreamingRows(const QStringList& rows, int selected, std::int64_t count);

} // namespace transmit
