// Decode control on the "Receive" page: the receive and transmit mode menus, Start, Stop, Pause and
// the two "Auto" boxes (mode from the VIS code, start on a VIS code).
//
// The engine has one current mode for receiving and transmitting; only SetSstvMode sets it, always
// from a row of the receive mode menu.
#pragma once

#include <QString>
#include <cstdint>

namespace receive {

class ReceiveContext;

class DecodeControl {
public:
    // Connects the mode menu, Start, Stop, Pause and the two "Auto" boxes to the handlers below.
    explicit DecodeControl(ReceiveContext& context);

    // ---- Methods of the main window
    // Fetches the engine's mode list (once per status snapshot) into the snapshot and fills the receive
    // mode menu with it; the station hands the same list to the transmit menu.
    void BuildSstvModesList();
    // Makes the mode at this row of the receive menu the engine's current mode; nothing for no row.
    void SetSstvMode(std::int64_t row);
    // Starts a picture now in the receive menu's mode; nothing without a row.
    void StartDecode();
    void StopDecode();
    void SetSstvState(std::int64_t state);
    void SetAutoMode(bool on);
    void SetAutoReceive(bool on);
    void SetDecodingOnOff(bool on);
    // Selects a row of the receive mode menu for a mode index the engine reported; an index outside
    // the menu is ignored (it would leave the menu with no mode and store that as the last mode).
    void selectEngineMode(std::int64_t modeIndex);
    // The receive mode menu's row (-1 for none) and its text, the engine's name of the mode.
    std::int64_t modeRow() const;
    QString modeName() const;
    // Selects a row of the receive mode menu; a real change raises the menu's change handler, which
    // makes it the engine's mode and stores it as the last receive mode.
    void selectModeRow(std::int64_t row);

    // ---- Handlers
    void SstvModePopupMenu_Change();
    void StartDecodePushButton_Action();
    void StopDecodePushButton_Action();
    void AutoModeCheckBox_Action();
    void AutoReceiveCheckBox_Action();
    void PauseDecodingCheckBox_Action();
    bool _EditStartImageReceive_Action();
    bool _EditAbortImageReceive_Action();

private:
    ReceiveContext& context_;
};

} // namespace receive
