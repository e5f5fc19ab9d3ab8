// What transmitting needs of the rest of the station: the engine and the transmit bitmap the
// application owns, the station's status messages, and the receive side's mode menu and status snapshot,
// because the engine keeps one current mode for receiving and transmitting and only the receive menu sets it.
// The station connects them (app/StationNeighbours).
#pragma once

#include <QString>
#include <cstdint>

class EngineBitmap;

namespace engine {
class SstvEngineApi;
class SstvStatusClass;
} // namespace engine

namespace transmit {

class TransmitNeighbours {
public:
    virtual ~TransmitNeighbours() = default;

    // The signal engine; throws engine::EngineError when it cannot be loaded.
    virtual engine::SstvEngineApi& engine() = 0;
    // The bitmap whose top-left corner the engine sends.
    virtual EngineBitmap& transmitBitmap() = 0;

    // Broadcasts a status message ("TXSTART ", "TXSTOP", ...) on the status port.
    virtual void SendUdpStatusMessage(const QString& text) = 0;

    // The receive mode menu's row (-1 for none).
    virtual std::int64_t receiveModeRow() const = 0;
    // Selects a row of the receive mode menu; a real change raises the menu's change handler,
    // which makes it the engine's mode and stores it as the last receive mode.
    virtual void selectReceiveModeRow(std::int64_t row) = 0;
    // Makes that row of the receive menu the engine's current mode; nothing for a row below 0.
    virtual void SetSstvMode(std::int64_t row) = 0;
    // The status snapshot, or nullptr before the window's opening made it.
    virtual engine::SstvStatusClass* sstvStatus() = 0;
};

} // namespace transmit
