// The engine's sound report: whether an output device plays what is queued (and why not), and its
// running counts of breaks in the sound output and input. The counts mean something only as
// differences, so a transmission or a picture takes one at its start and compares at its end.
#pragma once

#include <QString>
#include <cstdint>

namespace engine {

class SstvEngineApi;

struct SoundReport {
    // Fetches the report from the engine.
    static SoundReport fetch(SstvEngineApi& engine);

    bool outputUnusable = false;
    QString outputProblem; // why no output device plays; empty while one does
    std::int64_t outputBreaks = 0;
    std::int64_t inputBreaks = 0;
    // The engine may still find a break in output sound that has played: a sound that ended is
    // judged once this is false.
    bool outputJudging = false;

    // Why no output device plays, in the engine's words, or a plain text when it gave none.
    QString outputReason() const;
};

// The breaks between a count taken at the start and one taken now; a count below the start (the
// engine's sound side came up afresh) is all new.
std::int64_t breaksSince(std::int64_t atStart, std::int64_t now);

} // namespace engine
