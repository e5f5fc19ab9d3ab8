// The receive status display: what the "Receive" page shows of the reception, which receive's core
// steps once per poll tick (receive/ReceptionStatus): the decode state, the last picture's offset,
// the threshold figures, the note under the controls, the window title, and the offset and skew
// controls a picture's start resets and its end tunes.
#pragma once

#include "receive/ReceptionStatus.h"

#include <QString>

namespace receive {

class ReceiveContext;
class TuningControl;

class StatusDisplay : public ReceptionDisplay {
public:
    StatusDisplay(ReceiveContext& context, TuningControl& tuning) : context_(context), tuning_(tuning) {}

    // The core's step of the poll, shown here.
    void UpdateStatus();

    void showDecodeState(const QString& text) override;
    void showLastOffset(const QString& text) override;
    void showThreshold(const QString& text) override;
    // A line in the "Receive" page's note (IgnoredVisLabel), which the next picture's start clears.
    void showNote(const QString& text) override;
    void showTitle(const QString& title) override;
    void resetOffsetForNewPicture() override;
    void resetSkewForNewPicture() override;
    void applyAutomaticTuning(double autoSkew, double autoOffset) override;

private:
    ReceiveContext& context_;
    TuningControl& tuning_;
};

} // namespace receive
