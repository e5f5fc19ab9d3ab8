/*
 * Sends the current transmit image, aborts the sending, or renders it to a WAVE file, using the
 * row selected in the mode menu. The sequence does the sending, and the export is built on that
 * same sequence. Both hand a failure back as text, which is shown here in a box over the main
 * window.
 */
#include "transmit/panel/TransmitControl.h"

#include "common/TransmitSettings.h"
#include "transmit/panel/ProblemBox.h"
#include "widgets/EventWiring.h"
#include "widgets/WarningBox.h"

namespace transmit {

// The sequence must be declared before the export in the class, since the export's constructor
// receives it. dialogs_ refers to the panel's pointer, not to the object behind it, so replaced
// dialogs are used from the next command on.
TransmitControl::TransmitControl(const TransmitControls& controls, TransmitSettings& settings,
                                 TransmitNeighbours& neighbours, TransmitLink& link, CwTone& cw,
                                 const TransmitImage& image, const std::unique_ptr<TransmitDialogs>& dialogs)
    : controls_(controls), settings_(settings), image_(image), dialogs_(dialogs),
      sequence_(neighbours, settings, link, cw), wavExport_(neighbours, sequence_) {
    wire(controls_.TransmitPushButton).action(*this, &TransmitControl::TransmitPushButton_Action);
    wire(controls_.AbortTransmitPushButton).action(*this, &TransmitControl::AbortTransmitPushButton_Action);
    wire(controls_.SstvModeTransmitPopupMenu)
        .change(*this, &TransmitControl::SstvModeTransmitPopupMenu_Change);
}

void TransmitControl::TransmitPushButton_Action() {
    const QComboBox* menu = controls_.SstvModeTransmitPopupMenu;
    // The mode and the image are read at the click. A returned text means the sound output did not
    // open; nullopt leaves nothing to report.
    if (const std::optional<QString> problem =
            sequence_.Transmit(menu->currentIndex(), menu->currentText(), image_.imageToTransmit())) {
        openWarningBox(controls_.TransmitPushButton->window(), kSoundOutputNotOpened, *problem);
    }
}

void TransmitControl::AbortTransmitPushButton_Action() {
    sequence_.Abort();
}

void TransmitControl::SstvModeTransmitPopupMenu_Change() {
    settings_.prefsLastSstvTransmitMode = controls_.SstvModeTransmitPopupMenu->currentIndex();
}

bool TransmitControl::_FileSaveTransmitWAVEFile_Action() {
    const std::optional<QString> file = dialogs_->chooseWaveFile();
    if (!file) {
        // A cancelled dialog writes nothing, but the menu action still counts as handled.
        return true;
    }
    const QString problem = wavExport_.exportTo(*file, controls_.SstvModeTransmitPopupMenu->currentIndex(),
                                                image_.imageToTransmit());
    // Here an empty string means success, unlike the optional that sending returns.
    if (!problem.isEmpty()) {
        showFileProblem(controls_.TransmitPushButton->window(),
                        QStringLiteral("The WAVE file could not be saved"), *file, problem);
    }
    return true;
}

} // namespace transmit
