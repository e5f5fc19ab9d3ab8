// What every part of the receive panel works with: its controls, receive's core (the station's:
// receiving's state, receive's settings, the engine and the other subsystems' services), the window
// they stand in (the title that shows an audio file's decoding, and the parent of its warnings), its
// dialogs and the station-wide settings it reads.
#pragma once

#include "receive/ReceiveDialogs.h"
#include "receive/ReceiveNeighbours.h"
#include "receive/ReceiveState.h"
#include "receive/Reception.h"
#include "receive/panel/ReceiveControls.h"

#include <memory>

class QWidget;
struct ReceiveSettings;
struct StationSettings;

namespace engine {
class SstvStatusClass;
} // namespace engine

namespace receive {

class ReceiveContext {
public:
    ReceiveContext(QWidget& window, const ReceiveControls& controls, Reception& reception,
                   const StationSettings& stationSettings, std::unique_ptr<ReceiveDialogs> dialogs);
    ~ReceiveContext();
    ReceiveContext(const ReceiveContext&) = delete;
    ReceiveContext& operator=(const ReceiveContext&) = delete;

    QWidget& window;
    const ReceiveControls controls;
    ReceiveState& state;

    // Receive's core, which owns the reception's behaviour; the parts hand it the user's clicks.
    Reception& reception() const { return reception_; }
    // Receive's settings, which the receive parts read and change as the user sets them.
    ReceiveSettings& settings() const { return reception_.settings(); }
    // The station-wide settings receive reads (the scroll wheel's direction); the frame owns them.
    const StationSettings& stationSettings() const { return stationSettings_; }
    // The status snapshot; throws std::logic_error before the window's opening made it.
    engine::SstvStatusClass& status() const { return state.status(); }

    ReceiveNeighbours& neighbours() const { return reception_.neighbours(); }
    // Replaces the services of the other subsystems (tests record them instead).
    void useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours);

    ReceiveDialogs& dialogs() const { return *dialogs_; }
    // Puts other dialogs in place (tests answer them) and hands back the ones replaced.
    std::unique_ptr<ReceiveDialogs> replaceDialogs(std::unique_ptr<ReceiveDialogs> dialogs);

private:
    Reception& reception_;
    const StationSettings& stationSettings_;
    std::unique_ptr<ReceiveDialogs> dialogs_;
};

} // namespace receive
