// The transmit panel: the transmit mode and image, CW, tone and PTT, the serial port, the SDR link's
// boxes and the dormant CI-V controls, and the transmit side of the status display.
//
// It owns its parts (the serial PTT, the SDR link's boxes, the CI-V controls, the transmit image, CW
// and the tone, and sending), each of which connects its own controls. The transmit link and the link
// to the SDR program are the station's: the parts drive them.
#pragma once

#include "transmit/StationTransmitLink.h"
#include "transmit/TransmitDialogs.h"
#include "transmit/TransmitNeighbours.h"
#include "transmit/TransmitStatus.h"
#include "transmit/panel/CivControl.h"
#include "transmit/panel/CwToneControl.h"
#include "transmit/panel/SdrLinkControl.h"
#include "transmit/panel/SerialPttControl.h"
#include "transmit/panel/TransmitControl.h"
#include "transmit/panel/TransmitControls.h"
#include "transmit/panel/TransmitImageControl.h"
#include "transmit/panel/TransmitStatusDisplay.h"
#include "widgets/MenuHandlers.h"

#include <QImage>
#include <QString>
#include <QStringList>

struct TransmitSettings;

class TransmitPanel {
public:
    // settings: what the panel's controls show and store and what sending reads; neighbours: the
    // rest of the station as transmitting reaches it, with the engine; link: the station's transmit
    // link, which the panel's parts key and whose serial line its port menu opens; sdrLink: the
    // station's link to the SDR program, which the Setup page's boxes switch on and tune; picture: the
    // station's picture to transmit, which the page's view shows and sending reads. All outlive the
    // panel.
    TransmitPanel(const transmit::TransmitControls& controls, TransmitSettings& settings,
                  transmit::TransmitNeighbours& neighbours, transmit::StationTransmitLink& link,
                  transmit::SdrLink& sdrLink, transmit::TransmitImage& picture);
    TransmitPanel(const TransmitPanel&) = delete;
    TransmitPanel& operator=(const TransmitPanel&) = delete;

    const transmit::TransmitControls& controls() const { return controls_; }
    transmit::SerialPttControl& serialPtt() { return serialPtt_; }
    // The dormant CI-V radio group.
    transmit::CivControl& civ() { return civ_; }

    // ---- Services the other subsystems reach through their ports.
    // Lists the engine's modes in the transmit mode menu (no row selected by the listing).
    void ListTransmitModes(const QStringList& names);
    // The last steps of the poll's status display: the transmit progress and the end of output,
    // decided by transmit's core and shown on the page.
    void UpdateTransmitStatus(const engine::SstvStatusClass& status) {
        display_.show(status_.UpdateTransmitStatus(status));
    }

    // The parts of the panel: the view of the picture to transmit and its sources, CW and the tone,
    // and sending.
    transmit::TransmitImageControl& image() { return image_; }
    transmit::CwToneControl& cwTone() { return cwTone_; }
    transmit::TransmitControl& transmitting() { return transmitting_; }

    // The file dialogs of the transmit commands; tests put answering ones in place, and get back the
    // ones replaced.
    std::unique_ptr<transmit::TransmitDialogs>
    replaceDialogs(std::unique_ptr<transmit::TransmitDialogs> dialogs);

    // The opening's step for the transmit settings, after the receive side's: the transmit mode,
    // the ppm correction, the call sign, the send-call option, the CW speed and the call delay
    // through their controls; then firstImage as a 32-bit picture to transmit, the serial port list
    // (which opens the stored port) and the PTT line.
    void openStoredSettings(const TransmitSettings& settings, const QImage& firstImage);

    // ---- Services the main window's opening, closing and menus call.
    // The File menu's "Load Transmit Image..." and "Save Transmit WAVE File..." and the Edit menu's
    // "Paste Image To Transmit Buffer", as the station binds them.
    MenuHandlers menuHandlers();

    // ---- Closing the main window: stops what this window started sending (the transmission as
    // the Abort button does, or the tone or CW), then releases the PTT port, so the transmitter is
    // never left keyed.
    void close();

private:
    transmit::TransmitControls controls_;
    transmit::TransmitNeighbours& neighbours_;
    transmit::StationTransmitLink& link_;
    transmit::TransmitStatus status_;
    transmit::TransmitStatusDisplay display_;
    transmit::TransmitImage& picture_;
    // Before the parts that show them.
    std::unique_ptr<transmit::TransmitDialogs> dialogs_;
    // Before the PTT control, which hands it each port it opens.
    transmit::CivControl civ_;
    transmit::SerialPttControl serialPtt_;
    transmit::SdrLinkControl sdrLink_;
    transmit::TransmitImageControl image_;
    transmit::CwToneControl cwTone_;
    transmit::TransmitControl transmitting_;
};
