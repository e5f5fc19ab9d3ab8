// Decode control on the "Receive" page: the receive mode menu, Start, Stop, Pause and the two
// "Auto" boxes (mode from the VIS code, start on a VIS code). The menu shows receive's core's mode
// rows and selected row; every control hands its click to the core (receive/Reception).
#pragma once

namespace receive {

class ReceiveContext;

class DecodeControl {
public:
    // Connects the mode menu, Start, Stop, Pause and the two "Auto" boxes to the handlers below, and
    // the core's choice of row to the menu.
    explicit DecodeControl(ReceiveContext& context);

    // The core fetches the engine's mode list (once per status snapshot); the receive mode menu
    // shows it. The station hands the same list to the transmit menu.
    void BuildSstvModesList();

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
