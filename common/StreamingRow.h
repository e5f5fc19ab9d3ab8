// The sound input menu's rows for the SDR program's audio: "Streaming" for its stream, and
// "Streaming 0" to "Streaming n-1" for its virtual receivers. The window adds the plain row, the
// receiver reads the chosen row and the SDR link rebuilds the numbered ones, so the text and the
// test for it live here, where all three reach them.
#pragma once

#include <QString>
#include <cstdint>

inline constexpr char kStreamingRow[] = "Streaming";

// A row whose first nine characters are "Streaming" (a device whose name begins so counts too).
bool isStreamingRow(const QString& text);

// The row of the SDR program's receiver `receiver`: "Streaming 3".
QString streamingReceiverRow(std::int64_t receiver);
