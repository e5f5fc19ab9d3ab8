// Sending the transmit image on the "Transmit" page: Transmit, Abort and the transmit mode menu,
// and the File menu's "Save Transmit WAVE File...", which renders the same transmission into a
// file instead.
#pragma once

#include "transmit/TransmitDialogs.h"
#include "transmit/TransmitImage.h"
#include "transmit/TransmitSequence.h"
#include "transmit/TransmitWavExport.h"
#include "transmit/panel/TransmitControls.h"

#include <QString>
#include <memory>

namespace transmit {

class TransmitControl {
public:
    // settings: the transmit mode it stores and what sending reads; they outlive it. dialogs: the
    // panel's, which tests may replace while the control lives.
    TransmitControl(const TransmitControls& controls, TransmitSettings& settings,
                    TransmitNeighbours& neighbours, TransmitLink& link, CwTone& cw,
                    const TransmitImage& image, const std::unique_ptr<TransmitDialogs>& dialogs);

    TransmitSequence& sequence() { return sequence_; }

    // ---- Handlers
    void TransmitPushButton_Action();
    void AbortTransmitPushButton_Action();
    void SstvModeTransmitPopupMenu_Change();

    // ---- Menu action (always handled). A file that cannot be written is reported and any earlier
    // file of that name is kept.
    bool _FileSaveTransmitWAVEFile_Action();

private:
    TransmitControls controls_;
    TransmitSettings& settings_;
    const TransmitImage& image_;
    const std::unique_ptr<TransmitDialogs>& dialogs_;
    TransmitSequence sequence_;
    TransmitWavExport wavExport_;
};

} // namespace transmit
