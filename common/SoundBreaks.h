// The breaks in the sound over one transmission or one received picture: the engine keeps running
// counts (its sound report), so a count is taken when the sound starts and compared when it ends.
// A sound that ended with breaks is reported in plain words in the window and in the diagnostic
// log, so a damaged picture is never passed off as a good one.
//
// The output finds some gaps only seconds after they went out, so a transmission that has ended
// (its transmitter unkeyed) may still be judging: its verdict waits until the engine says the
// count is complete, or until the next sound starts.
#pragma once

#include <QString>
#include <cstdint>

class SoundBreaks {
public:
    enum class Side { Output, Input };
    // What the sound carried, for the report's words.
    enum class Carrying { Picture, Cw };

    explicit SoundBreaks(Side side) : side_(side) {}

    // The sound starts: the engine's count now. An earlier report is forgotten; an earlier sound
    // still judging is finished first with the breaks found so far.
    void start(std::int64_t engineCount, Carrying carrying = Carrying::Picture);
    // The sound ended: the breaks since the start. With any, the report holds its words and the
    // diagnostic log gets a line.
    std::int64_t finish(std::int64_t engineCount);
    // The sound ended while the engine may still find breaks in it (`judging`): finished now when
    // it may not, else once settle() is told it is judged. The breaks, when finished now.
    std::int64_t end(std::int64_t engineCount, bool judging);
    // Each poll after end(): finishes a sound that was still judging once it no longer is, and
    // returns its breaks (0 otherwise).
    std::int64_t settle(std::int64_t engineCount, bool judging);
    // A sound has ended and its verdict waits for the engine's judging (see end()).
    bool awaiting() const { return awaiting_; }
    // What the sound counted since the last start carried.
    Carrying carrying() const { return carrying_; }
    // Forgets the report (the sound was stopped on purpose), and a verdict still to come.
    void forget() {
        report_.clear();
        awaiting_ = false;
    }

    // "Sent with 3 breaks in the sound output: the picture may be damaged" (for CW sent alone: "...:
    // the CW may be garbled"), "Received with 1 break in the sound input: ...", or empty when the
    // last sound ended whole.
    const QString& report() const { return report_; }

private:
    Side side_;
    Carrying carrying_ = Carrying::Picture;
    std::int64_t atStart_ = 0;
    bool awaiting_ = false; // ended, still judging
    QString report_;
};
