/*
 * Binds the panel's parts to one reception and to a replaceable set of dialogs. The state
 * reference is taken from the reception at construction, so the reception must outlive the
 * context.
 */
#include "receive/panel/ReceiveContext.h"

namespace receive {

ReceiveContext::ReceiveContext(QWidget& window, const ReceiveControls& controls, Reception& reception,
                               const StationSettings& stationSettings, std::unique_ptr<ReceiveDialogs> dialogs)
    : window(window), controls(controls), state(reception.state()), reception_(reception),
      stationSettings_(stationSettings), dialogs_(std::move(dialogs)) {}

ReceiveContext::~ReceiveContext() = default;

void ReceiveContext::useNeighbours(std::unique_ptr<ReceiveNeighbours> neighbours) {
    reception_.useNeighbours(std::move(neighbours));
}

std::unique_ptr<ReceiveDialogs> ReceiveContext::replaceDialogs(std::unique_ptr<ReceiveDialogs> dialogs) {
    // After the swap the parameter holds the former dialogs, and returning it makes the caller
    // their owner.
    std::swap(dialogs_, dialogs);
    return dialogs;
}

} // namespace receive
