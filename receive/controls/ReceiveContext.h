// What every part of the receive control works with: the main window and its controls, the
// application object with the settings and the engine, and the other subsystems' services.
#pragma once

#include "receive/ReceiveNeighbours.h"

#include <memory>

class App;
class Window1;

namespace engine {
class SstvEngineApi;
class SstvStatusClass;
} // namespace engine

namespace receive {

class ReceiveContext {
public:
    explicit ReceiveContext(Window1& window);
    ~ReceiveContext();
    ReceiveContext(const ReceiveContext&) = delete;
    ReceiveContext& operator=(const ReceiveContext&) = delete;

    Window1& window;

    // The station's application object; throws std::logic_error when the program runs without one.
    App& app() const;
    engine::SstvEngineApi& engine() const;
    // The window's status snapshot; throws std::logic_error before the window's opening made it.
    engine::SstvStatusClass& status() const;

    ReceiveNeighbours& neighbours() const { return *neighbours_; }
    // Replaces the services of the other subsystems (tests record them instead).
    void useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours);

private:
    std::unique_ptr<ReceiveNeighbours> neighbours_;
};

} // namespace receive
