#include "receive/panel/ReceiveContext.h"

#include "app/App.h"

#include <stdexcept>

namespace receive {

ReceiveContext::ReceiveContext(QWidget& window, const ReceiveControls& controls,
                               std::unique_ptr<ReceiveNeighbours> neighbours)
    : window(window), controls(controls), neighbours_(std::move(neighbours)) {}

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
    if (!state.sstvStatus) {
        throw std::logic_error("the main window has no status snapshot before its opening");
    }
    return *state.sstvStatus;
}

void ReceiveContext::useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours) {
    neighbours_ = std::move(neighbours);
}

} // namespace receive
