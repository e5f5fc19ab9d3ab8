/*
 * Gives the receive parts one place to reach the window, application, engine and other services,
 * with required objects checked on access.
 */
#include "receive/controls/ReceiveContext.h"

#include "app/App.h"
#include "receive/controls/WindowNeighbours.h"
#include "ui/Window1.h"

#include <stdexcept>

namespace receive {

ReceiveContext::ReceiveContext(Window1& window)
    : window(window), neighbours_(std::make_unique<WindowNeighbours>(window)) {}

ReceiveContext::~ReceiveContext() = default;

App& ReceiveContext::app() const {
    App* app = App::instance();
    if (app == nullptr) {
        throw std::logic_error("the receive control needs the station's application object");
    }
    return *app;
}

engine::SstvEngineApi& ReceiveContext::engine() const {
    return app().engine();
}

engine::SstvStatusClass& ReceiveContext::status() const {
    if (!window.sstvStatus) {
        throw std::logic_error("the main window has no status snapshot before its opening");
    }
    return *window.sstvStatus;
}

// The previous services are destroyed here, so references taken from neighbours() earlier become
// invalid. The new pointer must not be null, because neighbours() dereferences it unchecked.
void ReceiveContext::useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours) {
    neighbours_ = std::move(neighbours);
}

} // namespace receive
