/*
 * Starts and aborts the sending of a picture through the engine. Transmit checks the sound output,
 * keys PTT, switches the mode, fills the transmit bitmap and starts the engine, in that order. The
 * mode must be switched before the bitmap is filled, because the picture's size comes from the
 * mode index in the status snapshot. Those two steps leave PTT and the transmit flag alone, so the
 * WAV export uses them without keying.
 */
#include "transmit/TransmitSequence.h"

#include "common/EngineBitmap.h"
#include "common/SoundBreaks.h"
#include "common/TransmitSettings.h"
#include "engine/SoundReport.h"
#include "engine/SstvEngineApi.h"
#include "engine/SstvStatusClass.h"
#include "transmit/TransmitPicture.h"

namespace transmit {
namespace {

// What follows the call sign sent after an image.
const QString kAfterCall = QStringLiteral("     ");

} // namespace

std::optional<QString> TransmitSequence::Transmit(std::int64_t transmitRow, const QString& transmitModeName,
                                                  const QImage& image) {
    const engine::SoundReport sound = engine::SoundReport::fetch(neighbours_.engine());
    if (sound.outputUnusable) {
        if (link_.inTransmitMode()) {
            Abort();
        }
        return sound.outputReason();
    }
    link_.outputBreaks().start(sound.outputBreaks);
    link_.SetPtt(true);
    selectTransmitMode(transmitRow);
    SetTransmitPictureForMode(image);
    StartTransmit();
    // Until this flag is set, the poll's transmit step shows "Idle" and ignores the engine's
    // output-done report.
    link_.setInTransmitMode(true);
    link_.SendUdpStatusMessage(QStringLiteral("TXSTART ") + transmitModeName);
    return std::nullopt;
}

void TransmitSequence::Abort() {
    neighbours_.engine().SstvStopTransmit();
    link_.outputBreaks().forget();
    // With the flag cleared, the poll's transmit step sends no "TXSTOP" after an abort.
    link_.setInTransmitMode(false);
    link_.SetPtt(false);
    link_.SendUdpStatusMessage(QStringLiteral("TXABORT"));
}

void TransmitSequence::selectTransmitMode(std::int64_t transmitRow) {
    savedRxMode = neighbours_.receiveModeRow();
    neighbours_.selectReceiveModeRow(transmitRow);
    // Read back from the menu, so the engine and the snapshot get the row it really holds.
    const std::int64_t row = neighbours_.receiveModeRow();
    neighbours_.SetSstvMode(row);
    engine::SstvStatusClass* status = neighbours_.sstvStatus();
    if (row >= 0 && status != nullptr) {
        status->sstvModeIndex = row;
    }
}

void TransmitSequence::SetTransmitPictureForMode(const QImage& image) {
    const engine::SstvStatusClass* status = neighbours_.sstvStatus();
    if (status == nullptr) {
        return;
    }
    const std::int64_t i = status->sstvModeIndex;
    if (i < 0 || i >= status->sstvModes.size()) {
        return;
    }
    const engine::SstvModeClass& mode = status->sstvModes[i];
    transmitPictureWidth = mode.pixelsPerLine;
    transmitPictureHeight = mode.numLines;
    EngineBitmap& bitmap = neighbours_.transmitBitmap();
    // A mode larger than the bitmap sends only what the bitmap holds.
    const int width = int(std::min<std::int64_t>(transmitPictureWidth, bitmap.rect().width()));
    // The image is squeezed whole, not cropped: an 800 x 600 mode over a 640 x 480 bitmap stores
    // 640 x 480, while the two size fields keep 800 x 600.
    const int height = int(std::min<std::int64_t>(transmitPictureHeight, bitmap.rect().height()));
    if (width <= 0 || height <= 0) {
        return;
    }
    bitmap.store(fittedToMode(image, width, height));
}

void TransmitSequence::StartTransmit() {
    engine::SstvEngineApi& engine = neighbours_.engine();
    if (settings_.prefsSendCallAfterImage) {
        // The limits are written back to the settings: 0.05 becomes 0.1 and 3.5 becomes 2.0.
        if (settings_.callsignDelay < kShortestCallDelay) {
            settings_.callsignDelay = kShortestCallDelay;
        }
        if (settings_.callsignDelay > kLongestCallDelay) {
            settings_.callsignDelay = kLongestCallDelay;
        }
        engine.SstvStartTransmit(nullptr, 0, settings_.callsignDelay);
        cw_.SendCwString(settings_.prefsCallSign + kAfterCall);
    } else {
        engine.SstvStartTransmit(nullptr, 0, kPauseWithoutCall);
    }
}

} // namespace transmit
