// PTT on a serial port: the port menu and the line menu on the "Setup" page, the "PTT" button on the
// "Transmit" page, and SetPtt, the one way every transmit path keys or releases the transmitter.
//
// PTT is a line state only: nothing here records whether the transmitter is keyed, and code never
// changes the PTT button, so after a transmission has dropped PTT the button may still show down.
#pragma once

#include "transmit/PttLine.h"
#include "transmit/panel/CivControl.h"
#include "transmit/panel/TransmitControls.h"

#include <cstdint>
#include <memory>

struct AppSettings;

namespace transmit {

class SerialPttControl {
public:
    // civ: the radio control group, which shares the port this opens; it outlives this.
    SerialPttControl(const TransmitControls& controls, AppSettings& settings,
                     std::shared_ptr<const SerialPorts> ports, CivControl& civ);
    SerialPttControl(const SerialPttControl&) = delete;
    SerialPttControl& operator=(const SerialPttControl&) = delete;

    // ---- Methods of the main window
    // Lists the machine's ports and "No PTT Control" in the port menu, then selects every row that
    // carries the stored port's name in turn: the last one stays chosen and its port is open.
    void BuildSerialList();
    // Keys or releases the transmitter on the chosen line of the open port; nothing without one.
    void SetPtt(bool on);
    // The window closes: the port is released, both lines low then closed, the PTT button held down
    // included, so the transmitter is never left keyed and the next window can open the port.
    void close();

    // The port line, which a radio's control protocol shares.
    PttLine& line() { return line_; }

    // ---- Handlers
    void serialPopup_Change();
    void DtrRtsPopupMenu_Change();
    void BevelButtonPTT_Action();
    void PopupMenuSerialBaud_Change();

private:
    std::int32_t selectedBaudRate() const;

    const TransmitControls& controls_;
    AppSettings& settings_;
    CivControl& civ_;
    PttLine line_;
    // The port menu's change acts only once the list is filled.
    bool okToChangeSerialPort_ = false;
};

} // namespace transmit
