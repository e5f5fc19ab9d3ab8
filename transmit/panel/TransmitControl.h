// Sending the transmit image on the "Transmit" page: Transmit, Abort and the transmit mode menu,
// and the File menu's "Save Transmit WAVE File...", which renders the same transmission into a
// file instead.
#pragma once

#include "transmit/TransmitSequence.h"
#include "transmit/TransmitWavExport.h"
#include "transmit/panel/TransmitControls.h"

#include <QString>
#include <functional>

namespace transmit {

class TransmitImageControl;

class TransmitControl {
public:
    TransmitControl(const TransmitControls& controls, TransmitNeighbours& neighbours, TransmitLink& link,
                    CwTone& cw, const TransmitImageControl& image);

    TransmitSequence& sequence() { return sequence_; }

    // ---- Handlers
    void TransmitPushButton_Action();
    void AbortTransmitPushButton_Action();
    void SstvModeTransmitPopupMenu_Change();

    // ---- Menu action (always handled). A file that cannot be written is reported and any earlier
    // file of that name is kept.
    bool _FileSaveTransmitWAVEFile_Action();

    // The save-file dialog, proposing "Untitled.WAV"; an empty path when cancelled. Tests replace it.
    std::function<QString()> chooseWaveFile;

private:
    TransmitControls controls_;
    TransmitNeighbours& neighbours_;
    const TransmitImageControl& image_;
    TransmitSequence sequence_;
    TransmitWavExport wavExport_;
};

} // namespace transmit
