#include "receive/panel/PollTimer.h"

#include "receive/Reception.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/StatusDisplay.h"

#include <QProgressBar>
#include <QWidget>

namespace receive {

bool PollTimer::tick() {
    const ReceiveControls& w = context_.controls;
    // The window's opening makes the status snapshot; until it has, there is nothing to poll.
    if (!context_.state.sstvStatus) {
        return false;
    }
    Reception& reception = context_.reception();

    // 1. Input level.
    w.VolumeProgressBar->setValue(int(reception.inputLevel()));

    // 2. and 3. One level per point column; a repaint only when the levels differ from those last
    // shown.
    reception.fetchSpectrum(w.SpectrumCanvas->width());
    const std::vector<double>& levels = context_.state.spectrumDbBuf;
    if (!requested_ || levels != requestedLevels_) {
        requestedLevels_ = levels;
        requested_ = true;
        w.SpectrumCanvas->update();
    }

    // 4.
    status_.UpdateStatus();
    return true;
}

} // namespace receive
