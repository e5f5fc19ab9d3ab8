// What every part of the receive panel works with: its controls, its state, the window they stand
// in (the parent of its dialogs, and the title that shows an audio file's decoding), the
// application object with the settings and the engine, and the other subsystems' services.
#pragma once

#include "receive/ReceiveNeighbours.h"
#include "receive/ReceiveState.h"
#include "receive/panel/ReceiveControls.h"

#include <memory>

class App;
class QWidget;

namespace engine {
class SstvEngineApi;
class SstvStatusClass;
} // namespace engine

namespace receive {

class ReceiveContext {
public:
    ReceiveContext(QWidget& window, const ReceiveControls& controls,
                   std::unique_ptr<ReceiveNeighbours> neighbours);
    ~ReceiveContext();
    ReceiveContext(const ReceiveContext&) = delete;
    ReceiveContext& operator=(const ReceiveContext&) = delete;

    QWidget& window;
    const ReceiveControls controls;
    ReceiveState state;

    // The station's application object; throws std::logic_error when the program runs without one.
    App& app() const;
    engine::SstvEngineApi& engine() const;
    // The status snapshot; throws std::logic_error before the window's opening made it.
    engine::SstvStatusClass& status() const;

    ReceiveNeighbours& neighbours() const { return *neighbours_; }
    // Replaces the services of the other subsystems (tests record them instead).
    void useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours);

private:
    std::unique_ptr<ReceiveNeighbours> neighbours_;
};

} // namespace receive
