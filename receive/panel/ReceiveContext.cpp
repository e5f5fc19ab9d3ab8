#include "receive/panel/ReceiveContext.h"

#include <stdexcept>

namespace receive {

ReceiveContext::ReceiveContext(QWidget& window, const ReceiveControls& controls, AppSettings& settings,
                               EngineAccess engine, std::unique_ptr<ReceiveNeighbours> neighbours)
    : window(window), controls(controls), settings_(settings), engine_(std::move(engine)),
      neighbours_(std::move(neighbours)) {}

ReceiveContext::~ReceiveContext() = default;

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
