// What every part of the receive panel works with: its controls, receiving's state (the station's),
// the window they stand in (the title that shows an audio file's decoding, and the parent of its
// warnings), its dialogs, receive's settings (and the station-wide ones it reads), the engine, and
// the other subsystems' services.
#pragma once

#include "receive/ReceiveDialogs.h"
#include "receive/ReceiveNeighbours.h"
#include "receive/ReceiveState.h"
#include "receive/panel/ReceiveControls.h"

#include <functional>
#include <memory>

class QWidget;
struct ReceiveSettings;
struct StationSettings;

namespace engine {
class SstvEngineApi;
class SstvStatusClass;
} // namespace engine

namespace receive {

class ReceiveContext {
public:
    // engine: the signal engine as the station loads it at its first use (it throws
    // engine::EngineError when the library cannot be loaded).
    using EngineAccess = std::function<engine::SstvEngineApi&()>;

    ReceiveContext(QWidget& window, const ReceiveControls& controls, ReceiveState& state,
                   ReceiveSettings& settings, const StationSettings& stationSettings, EngineAccess engine,
                   std::unique_ptr<ReceiveNeighbours> neighbours, std::unique_ptr<ReceiveDialogs> dialogs);
    ~ReceiveContext();
    ReceiveContext(const ReceiveContext&) = delete;
    ReceiveContext& operator=(const ReceiveContext&) = delete;

    QWidget& window;
    const ReceiveControls controls;
    ReceiveState& state;

    // Receive's settings, which the receive parts read and change as the user sets them.
    ReceiveSettings& settings() const { return settings_; }
    // The station-wide settings receive reads (the scroll wheel's direction); the frame owns them.
    const StationSettings& stationSettings() const { return stationSettings_; }
    engine::SstvEngineApi& engine() const { return engine_(); }
    // The status snapshot; throws std::logic_error before the window's opening made it.
    engine::SstvStatusClass& status() const { return state.status(); }

    ReceiveNeighbours& neighbours() const { return *neighbours_; }
    // Replaces the services of the other subsystems (tests record them instead).
    void useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours);

    ReceiveDialogs& dialogs() const { return *dialogs_; }
    // Puts other dialogs in place (tests answer them) and hands back the ones replaced.
    std::unique_ptr<ReceiveDialogs> replaceDialogs(std::unique_ptr<ReceiveDialogs> dialogs);

private:
    ReceiveSettings& settings_;
    const StationSettings& stationSettings_;
    EngineAccess engine_;
    std::unique_ptr<ReceiveNeighbours> neighbours_;
    std::unique_ptr<ReceiveDialogs> dialogs_;
};

} // namespace receive
