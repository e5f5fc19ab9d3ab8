// PTT on a serial port: the port menu and the line menu on the "Setup" page and the "PTT" button on the
// "Transmit" page. The port they choose is the transmit link's (transmit/StationTransmitLink), whose
// SetPtt is the one way every transmit path keys or releases the transmitter.
//
// PTT is a line state only: nothing here records whether the transmitter is keyed, and code never
// changes the PTT button, so after a transmission has dropped PTT the button may still show down.
#pragma once

#include "transmit/StationTransmitLink.h"
#include "transmit/panel/CivControl.h"
#include "transmit/panel/TransmitControls.h"

#include <cstdint>

struct TransmitSettings;

namespace transmit {

class SerialPttControl {
public:
    // link: whose port this opens and keys; civ: the radio control group, which shares that port.
    // Both outlive this.
    SerialPttControl(const TransmitControls& controls, TransmitSettings& settings, StationTransmitLink& link,
                     CivControl& civ);
    SerialPttControl(const SerialPttControl&) = delete;
    SerialPttControl& operator=(const SerialPttControl&) = delete;

    // ---- Methods of the main window
    // Lists the machine's ports and "No PTT Control" in the port menu, then selects every row that
    // carries the stored port's name in turn: the last one stays chosen and its port is open.
    void BuildSerialList();
    // The window closes: the port is released, both lines low then closed, the PTT button held down
    // included, so the transmitter is never left keyed and the next window can open the port.
    void close();

    // ---- Handlers
    void serialPopup_Change();
    void DtrRtsPopupMenu_Change();
    void BevelButtonPTT_Action();
    void PopupMenuSerialBaud_Change();

private:
    std::int32_t selectedBaudRate() const;

    const TransmitControls& controls_;
    TransmitSettings& settings_;
    StationTransmitLink& link_;
    CivControl& civ_;
    PttLine& line_;
    // The port menu's change acts only once the list is filled.
    bool okToChangeSerialPort_ = false;
};

} // namespace transmit
