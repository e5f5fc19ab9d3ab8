// What every part of the receive panel works with: its controls, receiving's state (the station's),
// the window they stand in (the title that shows an audio file's decoding, and the parent of its
// warnings), its dialogs, the station's settings, the engine, and the other subsystems' services.
#pragma once

#include "receive/ReceiveDialogs.h"
#include "receive/ReceiveNeighbours.h"
#include "receive/ReceiveState.h"
#include "receive/panel/ReceiveControls.h"

#include <functional>
#include <memory>

class QWidget;
struct AppSettings;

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
                   AppSettings& settings, EngineAccess engine, std::unique_ptr<ReceiveNeighbours> neighbours,
                   std::unique_ptr<ReceiveDialogs> dialogs);
    ~ReceiveContext();
    ReceiveContext(const ReceiveContext&) = delete;
    ReceiveContext& operator=(const ReceiveContext&) = delete;

    QWidget& window;
    const ReceiveControls controls;
    ReceiveState& state;

    // The station's settings, which the receive parts read and change as the user sets them.
    AppSettings& settings() const { return settings_; }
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
    AppSettings& settings_;
    EngineAccess engine_;
    std::unique_ptr<ReceiveNeighbours> neighbours_;
    std::unique_ptr<ReceiveDialogs> dialogs_;
};

} // namespace receive
