#include "receive/panel/ReceiveContext.h"

#include <stdexcept>

namespace receive {

ReceiveContext::ReceiveContext(QWidget& window, const ReceiveControls& controls, AppSettings& settings,
                               EngineAccess engine, std::unique_ptr<ReceiveNeighbours> neighbours,
                               std::unique_ptr<ReceiveDialogs> dialogs)
    : window(window), controls(controls), settings_(settings), engine_(std::move(engine)),
      neighbours_(std::move(neighbours)), dialogs_(std::move(dialogs)) {}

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

std::unique_ptr<ReceiveDialogs> ReceiveContext::replaceDialogs(std::unique_ptr<ReceiveDialogs> dialogs) {
    std::swap(dialogs_, dialogs);
    return dialogs;
}

} // namespace receive
