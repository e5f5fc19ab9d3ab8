#include "receive/controls/PollTimer.h"

#include "app/App.h"
#include "engine/SstvEngineApi.h"
#include "receive/SpectrumView.h"
#include "receive/controls/ReceiveContext.h"
#include "receive/controls/StatusDisplay.h"
#include "ui/Window1.h"

#include <algorithm>

namespace receive {
namespace {

constexpr int kJpegRow = 0; // "JPG" in the save format menu
constexpr int kRxGalleryPage = 4;

} // namespace

void PollTimer::tick() {
    Window1& w = context_.window;
    // The window's opening makes the status snapshot; until it has, there is nothing to poll.
    if (!w.sstvStatus) {
        return;
    }
    App& app = context_.app();
    engine::SstvEngineApi& engine = context_.engine();

    // 1. Input level.
    w.VolumeProgressBar->setValue(int(std::clamp<std::int64_t>(engine.GetCurrentInputVolume(), 0, 32767)));

    // 2. and 3. One level per point column, never more than the buffer holds.
    if (!w.spectrumDbBuf.empty()) {
        const std::int64_t columns =
            std::min<std::int64_t>(w.SpectrumCanvas->width(), w.spectrumDbBuf.size());
        engine.GetSstvSpectrum(columns, kSpectrumLowHz, kSpectrumHighHz, kSpectrumMinDb, kSpectrumMaxDb,
                               w.spectrumDbBuf.data());
    }
    w.SpectrumCanvas->update();

    // 4.
    status_.UpdateStatus();

    // 5.
    w.LabelNumGalleryImages->setText(QString::number(app.thumbnails.size()) + QStringLiteral(" images"));

    // 6.
    w.SstvImageCanvas->update();

    // 7. The quality applies to JPEG only.
    const bool jpeg = w.SaveFormatPopupMenu->currentIndex() == kJpegRow;
    w.LabelJpegQuality->setEnabled(jpeg);
    w.JpegQualityTextField->setEnabled(jpeg);

    // 8. The main window makes no CI-V radio object, so there is no radio link to poll.

    // 9.
    if (const std::optional<QString> name = context_.neighbours().galleryFileName()) {
        w.LabelGalleryFilename->setText(*name);
    }

    // 10. A countdown armed in step 4 is lowered in this same tick.
    if (w.autoSwitchGalleryReceiveTimer > 0) {
        --w.autoSwitchGalleryReceiveTimer;
        if (w.autoSwitchGalleryReceiveTimer <= 0) {
            w.TabPanel1->setCurrentIndex(kRxGalleryPage);
        }
    }
}

} // namespace receive
