#include "receive/panel/PollTimer.h"

#include "engine/SstvEngineApi.h"
#include "receive/SpectrumView.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/StatusDisplay.h"

#include <QProgressBar>
#include <QWidget>
#include <algorithm>

namespace receive {

bool PollTimer::tick() {
    const ReceiveControls& w = context_.controls;
    // The window's opening makes the status snapshot; until it has, there is nothing to poll.
    if (!context_.state.sstvStatus) {
        return false;
    }
    engine::SstvEngineApi& engine = context_.engine();

    // 1. Input level.
    w.VolumeProgressBar->setValue(int(std::clamp<std::int64_t>(engine.GetCurrentInputVolume(), 0, 32767)));

    // 2. and 3. One level per point column, never more than the buffer holds; a repaint only when
    // the levels differ from those last shown.
    std::vector<double>& levels = context_.state.spectrumDbBuf;
    if (!levels.empty()) {
        const std::int64_t columns = std::min<std::int64_t>(w.SpectrumCanvas->width(), levels.size());
        engine.GetSstvSpectrum(columns, kSpectrumLowHz, kSpectrumHighHz, kSpectrumMinDb, kSpectrumMaxDb,
                               levels.data());
    }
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
