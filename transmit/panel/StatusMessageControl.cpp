/*
 * Connects the port field and the window's UDP socket to the sender of status messages. The sender
 * is given the socket and the destination once, at construction, but the port with each message,
 * taken from the settings at that moment. An edit in the field therefore applies from the next
 * message on, without binding the socket again.
 */
#include "transmit/panel/StatusMessageControl.h"

#include "app/core/AppSettings.h"
#include "app/core/NumberFormat.h"
#include "widgets/EventWiring.h"

#include <QLineEdit>
#include <QUdpSocket>

namespace transmit {

StatusMessageControl::StatusMessageControl(const TransmitControls& controls, AppSettings& settings,
                                           StatusDestination destination)
    : controls_(controls), settings_(settings), sender_(*controls.UDPSocket1, std::move(destination)) {
    wire(controls_.TextFieldUdpStatusPort)
        .textChange(*this, &StatusMessageControl::TextFieldUdpStatusPort_TextChange);
    wire(controls_.UDPSocket1).sendComplete(*this, &StatusMessageControl::UDPSocket1_SendComplete);
}

void StatusMessageControl::bindStatusSocket() {
    sender_.bind();
}

void StatusMessageControl::SendUdpStatusMessage(const QString& text) {
    sender_.send(text, settings_.prefsUdpStatusPort);
}

void StatusMessageControl::TextFieldUdpStatusPort_TextChange() {
    // Stored as typed, without a range check: the sending decides what a port means.
    settings_.prefsUdpStatusPort = TextToInteger(controls_.TextFieldUdpStatusPort->text());
}

// Nothing here waits for a datagram to go out, so its completion needs no step.
void StatusMessageControl::UDPSocket1_SendComplete(bool) {}

} // namespace transmit
