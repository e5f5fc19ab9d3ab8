// The receive status display (UpdateStatus): once per poll tick it takes one copy of the engine's
// status and turns it into the visible state of the "Receive" page and the actions that follow from
// it: the decode state and the end of a picture (status message, statistics, automatic skew and
// offset, the engine back to idle), the threshold figures, a newly started picture, an ignored VIS
// code, the window title. It tells its neighbours how the reception goes (a wait for a VIS code,
// lines arriving, a picture finished or aborted); the received-images side saves and switches pages
// on that. The transmit side's steps on the same snapshot (its progress, the end of its output)
// follow in the station's poll.
#pragma once

#include "app/core/SoundBreaks.h"
#include "engine/SstvStatusClass.h"

namespace receive {

class DecodeControl;
class ReceiveContext;
class TuningControl;

class StatusDisplay {
public:
    StatusDisplay(ReceiveContext& context, TuningControl& tuning, DecodeControl& decode)
        : context_(context), tuning_(tuning), decode_(decode) {}

    void UpdateStatus();

    // A line in the "Receive" page's note (IgnoredVisLabel), which the next picture's start clears.
    void showNote(const QString& text);

private:
    void decodeStateActions(const engine::SstvStatusClass& s);
    void finishPicture(const engine::SstvStatusClass& s);
    void recordStartTime();
    void newImage(engine::SstvStatusClass& s);
    void ignoredVisCode(const engine::SstvStatusClass& s);
    // While an audio file is decoded: notes a picture, and says so when the file ended without one.
    void audioFileProgress(const engine::SstvStatusClass& s);

    ReceiveContext& context_;
    TuningControl& tuning_;
    DecodeControl& decode_;

    // The end of the current picture (state 5 or 6) has been acted on. The engine may still report
    // that state on the next tick, before it has taken the idle state; the picture's end is then
    // not acted on again. Cleared by any other state and by a new picture's report.
    bool pictureEndHandled_ = false;
    // A picture has begun since the start time was recorded: the next tick with lines arriving
    // records the new picture's start, so a picture is never named after an earlier one's start.
    bool newPictureBegun_ = false;
    // The breaks in the live sound input over the picture being received; a picture from an audio
    // file has none to count.
    SoundBreaks inputBreaks_{SoundBreaks::Side::Input};
    bool countingInputBreaks_ = false;
};

} // namespace receive
