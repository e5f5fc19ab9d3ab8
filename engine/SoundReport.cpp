/*
 * Takes a snapshot of the engine's sound state through a byte block and offers the helpers that
 * interpret it.
 */
#include "engine/SoundReport.h"

#include "engine/RecordReader.h"
#include "engine/SstvEngineApi.h"

#include <vector>

namespace engine {

SoundReport SoundReport::fetch(SstvEngineApi& engine) {
    // Zeroed first, so a field the engine leaves unwritten reads as 0, false or empty.
    std::vector<std::uint8_t> block(SSTV_SOUND_REPORT_BLOCK_BYTES, 0);
    engine.GetSstvSoundReport(block.data());
    const RecordReader record(block);
    SoundReport report;
    report.outputUnusable = record.u32(SSTV_SOUND_OUTPUT_UNUSABLE) != 0;
    report.outputBreaks = record.u32(SSTV_SOUND_OUTPUT_BREAKS);
    report.inputBreaks = record.u32(SSTV_SOUND_INPUT_BREAKS);
    report.outputJudging = record.u32(SSTV_SOUND_OUTPUT_JUDGING) != 0;
    // The last byte stays a NUL whatever the engine wrote before it.
    block.back() = 0;
    // The reader views the block without copying it, so it sees the NUL just stored.
    report.outputProblem = record.name(SSTV_SOUND_OUTPUT_PROBLEM);
    return report;
}

QString SoundReport::outputReason() const {
    return outputProblem.isEmpty() ? QStringLiteral("no sound output device plays") : outputProblem;
}

std::int64_t breaksSince(std::int64_t atStart, std::int64_t now) {
    // From 5 to 8 gives 3; from 5 to 2 gives 2, not -3.
    return now >= atStart ? now - atStart : now;
}

} // namespace engine
