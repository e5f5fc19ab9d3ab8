// The reception's step of the station's poll, once per tick on one copy of the engine's status: the
// decode state machine and the end of a picture (status message, statistics, automatic skew and
// offset, the engine back to idle), the threshold figures, a newly started picture ("RXSTART" with its
// mode and offset), an ignored VIS code, the title while an audio file is decoded. It tells the
// neighbours how the reception goes (a wait for a VIS code, lines arriving, a picture finished or
// aborted), and the display what the "Receive" page shows, in the order the effects happen. The
// transmit side's steps on the same snapshot follow in the station's poll.
#pragma once

#include "common/SoundBreaks.h"

#include <QString>
#include <cstdint>

namespace engine {
class SstvStatusClass;
}

namespace receive {

class Reception;

// What the receive page shows of the reception and the controls a picture's start and end move; the
// receive panel is one, tests record another.
class ReceptionDisplay {
public:
    virtual ~ReceptionDisplay() = default;
    // The decode state beside the mode menu.
    virtual void showDecodeState(const QString& text) = 0;
    // The last picture's offset and noise figure.
    virtual void showLastOffset(const QString& text) = 0;
    virtual void showThreshold(const QString& text) = 0;
    // The note under the controls; an empty text clears it.
    virtual void showNote(const QString& text) = 0;
    virtual void showTitle(const QString& title) = 0;
    // A new picture starts with the coarse offset at its centre and the fine offset reset.
    virtual void resetOffsetForNewPicture() = 0;
    // A new picture starts with the skew reset, when the user asked for that.
    virtual void resetSkewForNewPicture() = 0;
    // The engine's automatic skew and offset at a picture's end, taken when within the user's limits.
    virtual void applyAutomaticTuning(double autoSkew, double autoOffset) = 0;
};

class ReceptionStatus {
public:
    explicit ReceptionStatus(Reception& reception) : reception_(reception) {}

    void UpdateStatus(ReceptionDisplay& display);

private:
    void decodeStateActions(const engine::SstvStatusClass& s, ReceptionDisplay& display);
    void finishPicture(const engine::SstvStatusClass& s, ReceptionDisplay& display);
    void recordStartTime();
    void newImage(engine::SstvStatusClass& s, ReceptionDisplay& display);
    void ignoredVisCode(const engine::SstvStatusClass& s, ReceptionDisplay& display);
    // While an audio file is decoded: notes a picture, and says so when the file ended without one.
    void audioFileProgress(const engine::SstvStatusClass& s, ReceptionDisplay& display);

    Reception& reception_;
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
