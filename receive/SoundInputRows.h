// The rows of the sound input menu: the devices with input channels, then the streaming rows of the
// SDR program's audio ("Streaming", or "Streaming 0" to "Streaming n-1" for its virtual receivers).
#pragma once

#include "common/StreamingRow.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace receive {

// A stream rate below the lowest the SDR program sends is taken for the rate it sends by default.
inline constexpr std::int64_t kLowestStreamRate = 12000;
inline constexpr std::int64_t kDefaultStreamRate = 48000;

// The receiver number of a numbered streaming row ("Streaming 3" is 3): the text after its first ten
// characters, read as a number and truncated; nothing for the plain row or a device row.
std::optional<std::int64_t> streamingReceiver(const QString& text);
// The prefix that addresses a receiver in the SDR program's commands: the number as two digits or more.
QString receiverPrefix(std::int64_t receiver);

} // namespace receive
