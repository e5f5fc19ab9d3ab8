/*
 * Builds the transmit page's parts around one copy of the controls and the station's shared link
 * and picture, then passes menu commands and the window's closing on to them. The parts keep
 * references to one another and to the dialogs pointer, so the order of the members in the class
 * is the order they depend on: the CI-V group before the serial PTT, the dialogs before the image
 * and the sending, the tone before the sending.
 */
#include "transmit/panel/TransmitPanel.h"

#include "engine/SstvEngineApi.h"
#include "transmit/panel/QtTransmitDialogs.h"
#include "widgets/ControlValue.h"

#include <QComboBox>
#include <QToolButton>

// The dialogs get the Transmit button's top-level window as parent, so the button must already sit
// in the main window when the panel is built.
TransmitPanel::TransmitPanel(const transmit::TransmitControls& controls, TransmitSettings& settings,
                             transmit::TransmitNeighbours& neighbours, transmit::StationTransmitLink& link,
                             transmit::SdrLink& sdrLink, transmit::TransmitImage& picture)
    : controls_(controls), neighbours_(neighbours), link_(link), status_(link_), display_(controls_),
      picture_(picture), dialogs_(std::make_unique<transmit::QtTransmitDialogs>(controls_.TransmitPushButton->window())),
      civ_(controls_), serialPtt_(controls_, settings, link_, civ_), sdrLink_(controls_, settings, sdrLink),
      image_(controls_, dialogs_, picture),
      cwTone_(controls_, settings, neighbours, link_),
      transmitting_(controls_, settings, neighbours, link_, cwTone_.cw(), picture, dialogs_) {}

std::unique_ptr<transmit::TransmitDialogs>
TransmitPanel::replaceDialogs(std::unique_ptr<transmit::TransmitDialogs> dialogs) {
    // The parts refer to this pointer itself, so the swap reaches them at once; the parameter then
    // holds the former dialogs, which go back to the caller.
    std::swap(dialogs_, dialogs);
    return dialogs;
}

// The order of the names matters, because sending, the export and the stored mode all use the
// row's index.
void TransmitPanel::ListTransmitModes(const QStringList& names) {
    ControlValue::removeAllRows(controls_.SstvModeTransmitPopupMenu);
    for (const QString& name : names) {
        ControlValue::addRow(controls_.SstvModeTransmitPopupMenu, name);
    }
}

// Sending is stopped while the serial port is still open, because PTT is dropped through it. The
// port is released last in every case, even when nothing was being sent.
void TransmitPanel::close() {
    if (link_.inTransmitMode()) {
        // As the Abort button: the engine stops at once, PTT drops and "TXABORT" goes out.
        transmitting_.AbortTransmitPushButton_Action();
    } else if (link_.didSendCw() || controls_.BevelButton1750->isChecked()) {
        neighbours_.engine().SstvStopTransmit();
        link_.setDidSendCw(false);
        link_.SetPtt(false);
    }
    serialPtt_.close();
}

MenuHandlers TransmitPanel::menuHandlers() {
    using transmit::TransmitControl;
    using transmit::TransmitImageControl;
    // The handlers act on parts of this panel, so they are usable only while it lives.
    return {
        menuItem("FileLoadTransmitImage", image_, &TransmitImageControl::_FileLoadTransmitImage_Action),
        menuItem("FileSaveTransmitWAVEFile", transmitting_,
                 &TransmitControl::_FileSaveTransmitWAVEFile_Action),
        menuItem("EditPasteImageToTransmitBuffer", image_,
                 &TransmitImageControl::_EditPasteImageToTransmitBuffer_Action),
    };
}
