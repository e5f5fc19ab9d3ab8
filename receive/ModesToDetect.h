// The SSTV modes the engine must not detect, and the receive mode menu's stepping over the modes.
//
// The list holds VIS codes, never mode positions; the engine receives it as a block of 32-bit codes.
#pragma once

#include <QList>
#include <QtGlobal>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace engine {
class SstvEngineApi;
}

namespace receive {

// The block handed to the engine: 4,096 bytes, so at most 1,024 codes.
inline constexpr std::size_t kDontDecodeBlockCodes = 1024;

struct DontDecodeBlock {
    std::vector<std::int32_t> codes; // always kDontDecodeBlockCodes entries, unused ones 0
    std::int64_t count = 0;          // how many of them are the list
};

// Entry i of the list, cut to its low 32 bits, at position i. A list longer than the block is sent
// as its first 1,024 codes; the list itself keeps them all.
DontDecodeBlock dontDecodeBlock(const QList<qint64>& notDetect);
// Sends the whole list of VIS codes not to detect (an empty list too, as count 0), in a fresh block
// for each call (the engine copies the codes before the call returns).
void sendModesNotToDetect(engine::SstvEngineApi& engine, const QList<qint64>& notDetect);

// False when the code is in the list (compared in full), true otherwise.
bool DoWeDetectThisMode(const QList<qint64>& notDetect, qint64 visCode);

// The row the mode commands of the Edit menu select, from the selected row (-1 for none) of a menu
// of `rowCount` rows; none when the menu is empty. `detected(row)` tells whether the mode of a row
// is detected.
//
// Next and Previous Mode go to the next (previous) detected mode, counting around the menu; they
// examine the first candidate and at most 100 further rows, and when none of them is detected they
// select the last row examined all the same.
std::optional<int> nextDetectedModeRow(int selected, int rowCount, const std::function<bool(int)>& detected);
std::optional<int> previousDetectedModeRow(int selected, int rowCount,
                                           const std::function<bool(int)>& detected);
// The (All) forms go one row on (back), counting around the menu.
std::optional<int> nextModeRow(int selected, int rowCount);
std::optional<int> previousModeRow(int selected, int rowCount);

} // namespace receive
