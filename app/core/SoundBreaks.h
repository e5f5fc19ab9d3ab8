// The breaks in the sound over one transmission or one received picture: the engine keeps running
// counts (its sound report), so a count is taken when the sound starts and compared when it ends.
// A sound that ended with breaks is reported in plain words in the window and in the diagnostic
// log, so a damaged picture is never passed off as a good one.
#pragma once

#include <QString>
#include <cstdint>

class SoundBreaks {
public:
    enum class Side { Output, Input };
    // What the sound carried, for the report's words.
    enum class Carrying { Picture, Cw };

    explicit SoundBreaks(Side side) : side_(side) {}

    // The sound starts: the engine's count now. An earlier report is forgotten.
    void start(std::int64_t engineCount, Carrying carrying = Carrying::Picture);
    // The sound ended: the breaks since the start. With any, the report holds its words and the
    // diagnostic log gets a line.
    std::int64_t finish(std::int64_t engineCount);
    // What the sound counted since the last start carried.
    Carrying carrying() const { return carrying_; }
    // Forgets the report (the sound was stopped on purpose).
    void forget() { report_.clear(); }

    // "Sent with 3 breaks in the sound output: the picture may be damaged" (for CW sent alone: "...:
    // the CW may be garbled"), "Received with 1 break in the sound input: ...", or empty when the
    // last sound ended whole.
    const QString& report() const { return report_; }

private:
    Side side_;
    Carrying carrying_ = Carrying::Picture;
    std::int64_t atStart_ = 0;
    QString report_;
};
