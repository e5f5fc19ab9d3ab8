// The status messages' side of the window: the "UDP Status Port:" field on the "Setup" page and the
// window's status socket, through which SendUdpStatusMessage sends every receive and transmit event.
#pragma once

#include "transmit/StatusMessages.h"
#include "transmit/panel/TransmitControls.h"

struct AppSettings;

namespace transmit {

class StatusMessageControl {
public:
    StatusMessageControl(const TransmitControls& controls, AppSettings& settings,
                         StatusDestination destination);
    StatusMessageControl(const StatusMessageControl&) = delete;
    StatusMessageControl& operator=(const StatusMessageControl&) = delete;

    // ---- Methods of the main window
    // Binds the status socket to a free local port; the window's opening does this once.
    void bindStatusSocket();
    // One datagram of the text to the stored port, read now; nothing while the port is 1023 or less
    // (the messages are off) or above 65535.
    void SendUdpStatusMessage(const QString& text);

    // ---- Handlers
    void TextFieldUdpStatusPort_TextChange();
    void UDPSocket1_SendComplete(bool userAborted);

private:
    const TransmitControls& controls_;
    AppSettings& settings_;
    StatusMessageSender sender_;
};

} // namespace transmit
