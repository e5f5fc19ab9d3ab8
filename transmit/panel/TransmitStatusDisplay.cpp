#include "transmit/panel/TransmitStatusDisplay.h"

#include "app/core/SoundBreaks.h"
#include "engine/SstvStatusClass.h"
#include "transmit/TransmitProgress.h"
#include "transmit/panel/TransmitStatusCanvasClass.h"

#include <QLabel>

namespace transmit {
namespace {

// A valid mode position: one that names an entry of the mode list.
const engine::SstvModeClass* modeAt(const engine::SstvStatusClass& s) {
    if (s.sstvModeIndex < 0 || s.sstvModeIndex >= s.sstvModes.size()) {
        return nullptr;
    }
    return &s.sstvModes[s.sstvModeIndex];
}

} // namespace

void TransmitStatusDisplay::UpdateTransmitStatus(const engine::SstvStatusClass& s) {
    transmitDisplay(s);
    cwDisplay(s);
}

void TransmitStatusDisplay::transmitDisplay(const engine::SstvStatusClass& s) {
    const TransmitControls& w = controls_;
    TransmitStatusCanvasClass& canvas = *w.transmitStatusCanvas;
    const engine::SstvModeClass* mode = modeAt(s);

    const auto atRest = [&] {
        // A transmission that went out broken says so until the next one starts.
        w.TransmitStatusLabel->setText(link_.outputBreaks().report());
        canvas.isTransmitting = false;
        if (mode != nullptr) {
            canvas.numLines = int(mode->numLines);
        }
        canvas.line = 0;
        canvas.update();
    };

    if (!link_.inTransmitMode()) {
        w.TxStatusLabel->setText(QStringLiteral("Idle"));
        atRest();
        return;
    }

    w.TxStatusLabel->setText(QStringLiteral("Transmit"));
    if (mode != nullptr && mode->lineTime > 0) {
        const std::int64_t line =
            transmitLine(s.soundOutputIndexSinceImageStart, mode->lineTime, s.visCode, mode->numLines);
        w.TransmitStatusLabel->setText(QStringLiteral("Transmitting line ") + QString::number(line));
        canvas.isTransmitting = true;
        canvas.numLines = int(mode->numLines);
        canvas.line = int(line);
        canvas.update();
    } else {
        atRest();
    }
    if (s.soundOutputIsDone > 0) {
        link_.SetPtt(false);
        link_.setInTransmitMode(false);
        link_.SendUdpStatusMessage(QStringLiteral("TXSTOP"));
        if (link_.outputBreaks().finish(s.soundReport().outputBreaks) > 0) {
            w.TransmitStatusLabel->setText(link_.outputBreaks().report());
        }
    }
}

void TransmitStatusDisplay::cwDisplay(const engine::SstvStatusClass& s) {
    const TransmitControls& w = controls_;
    if (!link_.didSendCw()) {
        return;
    }
    w.TxStatusLabel->setText(QStringLiteral("Sending CW"));
    w.TransmitStatusLabel->setText(QStringLiteral("Sending CW"));
    if (s.soundOutputIsDone > 0) {
        link_.SetPtt(false);
        link_.setDidSendCw(false);
        // CW sent on its own was counted from its start; a broken one is said until the next sound
        // starts, as a broken transmission is.
        SoundBreaks& breaks = link_.outputBreaks();
        if (breaks.carrying() == SoundBreaks::Carrying::Cw &&
            breaks.finish(s.soundReport().outputBreaks) > 0) {
            w.TransmitStatusLabel->setText(breaks.report());
        }
    }
}

} // namespace transmit
