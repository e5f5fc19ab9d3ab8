#include "receive/panel/ReceiveContext.h"

namespace receive {

ReceiveContext::ReceiveContext(QWidget& window, const ReceiveControls& controls, ReceiveState& state,
                               ReceiveSettings& settings, const StationSettings& stationSettings,
                               EngineAccess engine, std::unique_ptr<ReceiveNeighbours> neighbours,
                               std::unique_ptr<ReceiveDialogs> dialogs)
    : window(window), controls(controls), state(state), settings_(settings),
      stationSettings_(stationSettings), engine_(std::move(engine)), neighbours_(std::move(neighbours)),
      dialogs_(std::move(dialogs)) {}

ReceiveContext::~ReceiveContext() = default;

void ReceiveContext::useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours) {
    neighbours_ = std::move(neighbours);
}

std::unique_ptr<ReceiveDialogs> ReceiveContext::replaceDialogs(std::unique_ptr<ReceiveDialogs> dialogs) {
    std::swap(dialogs_, dialogs);
    return dialogs;
}

} // namespace receive
