/*
 * Packs the VIS codes not to detect into the engine's fixed-size block, and works out which menu
 * row a step forward or back lands on. The stepping functions change nothing themselves: they
 * return a row, and selecting it is left to the caller.
 */
#include "receive/ModesToDetect.h"

#include "engine/SstvEngineApi.h"

#include <algorithm>

namespace receive {
namespace {

// Rows examined after the first candidate before a search gives up.
constexpr int kMaxFurtherRows = 100;

} // namespace

void sendModesNotToDetect(engine::SstvEngineApi& engine, const QList<qint64>& notDetect) {
    const DontDecodeBlock block = dontDecodeBlock(notDetect);
    engine.SetSstvDontDecodeModes(block.count, block.codes.data());
}

DontDecodeBlock dontDecodeBlock(const QList<qint64>& notDetect) {
    DontDecodeBlock block;
    block.codes.assign(kDontDecodeBlockCodes, 0);
    const std::size_t n = std::min<std::size_t>(std::size_t(notDetect.size()), kDontDecodeBlockCodes);
    for (std::size_t i = 0; i < n; ++i) {
        // Going through the unsigned type drops the high half: 4294967297 (2^32 + 1) is sent as 1.
        block.codes[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(notDetect[qsizetype(i)]));
    }
    block.count = std::int64_t(n);
    return block;
}

bool DoWeDetectThisMode(const QList<qint64>& notDetect, qint64 visCode) {
    return !notDetect.contains(visCode);
}

std::optional<int> nextDetectedModeRow(int selected, int rowCount, const std::function<bool(int)>& detected) {
    if (rowCount <= 0) {
        return std::nullopt;
    }
    int c = selected + 1;
    // A step past the last row wraps to the first; from no selection (-1), c is already 0.
    if (c >= rowCount || c < 0) {
        c = 0;
    }
    // The bound ends the loop when no mode is detected: 3 rows, from row 0, start at row 1 and
    // stop after 100 steps at row 2.
    for (int tries = 0; !detected(c) && tries < kMaxFurtherRows; ++tries) {
        c = c + 1 >= rowCount ? 0 : c + 1;
    }
    return c;
}

std::optional<int> previousDetectedModeRow(int selected, int rowCount,
                                           const std::function<bool(int)>& detected) {
    if (rowCount <= 0) {
        return std::nullopt;
    }
    int c = selected - 1;
    // No selection gives -2 here, so the search begins at the last row.
    if (c < 0 || c >= rowCount) {
        c = rowCount - 1;
    }
    for (int tries = 0; !detected(c) && tries < kMaxFurtherRows; ++tries) {
        c = c - 1 < 0 ? rowCount - 1 : c - 1;
    }
    return c;
}

std::optional<int> nextModeRow(int selected, int rowCount) {
    if (rowCount <= 0) {
        return std::nullopt;
    }
    const int c = selected + 1;
    return c >= rowCount || c < 0 ? 0 : c;
}

std::optional<int> previousModeRow(int selected, int rowCount) {
    if (rowCount <= 0) {
        return std::nullopt;
    }
    const int c = selected - 1;
    // With 5 rows, both row 0 and no selection lead to row 4.
    return c < 0 || c >= rowCount ? rowCount - 1 : c;
}

} // namespace receive
