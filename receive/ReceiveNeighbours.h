// What the receive control needs of the other subsystems: the transmit side's status messages, SDR
// commands, PTT and transmit state, and the received-images side's save, gallery switch and gallery
// file. The main window's handlers provide them (controls/WindowNeighbours); tests put a recorder in
// their place, so no status message leaves the machine.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace receive {

class ReceiveNeighbours {
public:
    virtual ~ReceiveNeighbours() = default;

    // ---- Transmit and radio links
    // Broadcasts a status message ("RXSTART ", "RXSTOP", "TXSTOP", ...) on the status port.
    virtual void SendUdpStatusMessage(const QString& text) = 0;
    // Sends a command ("staud:1", "03staud:0", ...) to the SDR program.
    virtual void SendSdrDxMessage(const QString& text) = 0;
    // Raises or drops PTT.
    virtual void SetPtt(bool on) = 0;
    // A transmission runs: from its start until its output is done or it is aborted.
    virtual bool inTransmitMode() const = 0;
    virtual void setInTransmitMode(bool on) = 0;
    // A CW text or CW identification that the user started is being sent.
    virtual bool didSendCw() const = 0;
    virtual void setDidSendCw(bool on) = 0;

    // ---- Received images and galleries
    // Saves the received picture under its start time (and clears the main window's
    // imageStartTimestamp).
    virtual void SaveCurrentSstvImageWithTimestampFilename() = 0;
    // Kind 1: the "Receive" page comes forward once after a wait for a VIS code; kind 2: the
    // "Rx Gallery" page comes forward 12 ticks later.
    virtual void AutoSwitchGalleryReceive(std::int64_t kind) = 0;
    // Set while the engine waits for a VIS code; consumed by AutoSwitchGalleryReceive(1).
    virtual void setAutoSwitchGalleryReceiveFlag(bool on) = 0;
    // The file name (with extension) of the received gallery's current picture, when it has one.
    virtual std::optional<QString> galleryFileName() const = 0;
};

} // namespace receive
