// What the receive control needs of the other subsystems: the status messages, the SDR program's
// commands, whether a transmission runs and the transmit mode menu's list, and the received-images
// side's save and gallery switch. The station connects them (app/StationNeighbours); tests put a
// recorder in their place, so no status message leaves the machine.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace engine {
class SstvStatusClass;
}

namespace receive {

class ReceiveNeighbours {
public:
    virtual ~ReceiveNeighbours() = default;

    // ---- Transmit and radio links
    // Broadcasts a status message ("RXSTART ", "RXSTOP", "MANUALRXSTART", ...) on the status port.
    virtual void SendUdpStatusMessage(const QString& text) = 0;
    // Sends a command ("staud:1", "03staud:0", ...) to the SDR program.
    virtual void SendSdrDxMessage(const QString& text) = 0;
    // A transmission runs: from its start until its output is done or it is aborted.
    virtual bool inTransmitMode() const = 0;
    // The engine's modes, for the transmit mode menu, whenever the receive side fetches the list.
    virtual void ListTransmitModes(const QStringList& names) = 0;

    // ---- Received images and galleries
    // Saves the received picture under its start time (and clears the recorded start).
    virtual void SaveCurrentSstvImageWithTimestampFilename() = 0;
    // Kind 1: the "Receive" page comes forward once after a wait for a VIS code; kind 2: the
    // "Rx Gallery" page comes forward 12 ticks later.
    virtual void AutoSwitchGalleryReceive(std::int64_t kind) = 0;
    // Set while the engine waits for a VIS code; consumed by AutoSwitchGalleryReceive(1).
    virtual void setAutoSwitchGalleryReceiveFlag(bool on) = 0;
};

} // namespace receive
