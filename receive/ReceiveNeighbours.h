// What the receive control needs of the other subsystems: the status messages, the SDR program's
// commands and whether a transmission runs; and whom it tells how the reception of a picture goes,
// so that the side that owns the received pictures saves them and brings its pages forward by its
// own rules. The station connects them (app/StationNeighbours); tests put a recorder in their
// place, so no status message leaves the machine.
#pragma once

#include <QString>

namespace receive {

class ReceiveNeighbours {
public:
    virtual ~ReceiveNeighbours() = default;

    // ---- The station's services
    // Broadcasts a status message ("RXSTART ", "RXSTOP", "MANUALRXSTART", ...) on the status port.
    virtual void SendUdpStatusMessage(const QString& text) = 0;
    // Sends a command ("staud:1", "03staud:0", ...) to the SDR program.
    virtual void SendSdrDxMessage(const QString& text) = 0;
    // A transmission runs: from its start until its output is done or it is aborted.
    virtual bool inTransmitMode() const = 0;

    // ---- How a reception goes, as the status display finds it on each poll tick
    // The engine waits for a VIS code (said on every tick it does).
    virtual void waitingForVis() = 0;
    // Lines of a picture arrive (said on every tick they do).
    virtual void receivingLines() = 0;
    // A picture was received to its end (said once per picture, after its statistics and the
    // automatic skew and offset, before the engine is set idle).
    virtual void pictureFinished() = 0;
    // A picture was aborted for noise (said once per picture).
    virtual void pictureAborted() = 0;
    // The user stopped decoding (the Stop button, or the Edit item that presses it).
    virtual void decodingStopped() = 0;
};

} // namespace receive
