#include "transmit/TransmitStatus.h"

#include "common/SoundBreaks.h"
#include "engine/SstvStatusClass.h"
#include "transmit/TransmitProgress.h"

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

TransmitStatusView TransmitStatus::UpdateTransmitStatus(const engine::SstvStatusClass& s) {
    TransmitStatusView view = transmitStep(s);
    cwStep(s, view);
    return view;
}

TransmitStatusView TransmitStatus::transmitStep(const engine::SstvStatusClass& s) {
    const engine::SstvModeClass* mode = modeAt(s);
    TransmitStatusView view;
    // At rest: a transmission that went out broken says so until the next one starts, from the
    // moment the engine has judged all of its sound.
    SoundBreaks& breaks = link_.outputBreaks();
    if (breaks.awaiting()) {
        const engine::SoundReport sound = s.openOutputAndReport();
        breaks.settle(sound.outputBreaks, sound.outputJudging);
    }
    view.transmitStatus = breaks.report();
    if (mode != nullptr) {
        view.numLines = int(mode->numLines);
    }
    if (!link_.inTransmitMode()) {
        view.txStatus = QStringLiteral("Idle");
        return view;
    }

    view.txStatus = QStringLiteral("Transmit");
    if (mode != nullptr && mode->lineTime > 0) {
        const std::int64_t line =
            transmitLine(s.soundOutputIndexSinceImageStart, mode->lineTime, s.visCode, mode->numLines);
        view.transmitStatus = QStringLiteral("Transmitting line ") + QString::number(line);
        view.isTransmitting = true;
        view.line = int(line);
    }
    if (s.soundOutputIsDone > 0) {
        link_.SetPtt(false);
        link_.setInTransmitMode(false);
        link_.SendUdpStatusMessage(QStringLiteral("TXSTOP"));
        // The last line reached stays shown unless the sound broke up on the way.
        const engine::SoundReport sound = s.openOutputAndReport();
        if (breaks.end(sound.outputBreaks, sound.outputJudging) > 0) {
            view.transmitStatus = breaks.report();
        }
    }
    return view;
}

void TransmitStatus::cwStep(const engine::SstvStatusClass& s, TransmitStatusView& view) {
    if (!link_.didSendCw()) {
        return;
    }
    view.txStatus = QStringLiteral("Sending CW");
    view.transmitStatus = QStringLiteral("Sending CW");
    if (s.soundOutputIsDone > 0) {
        link_.SetPtt(false);
        link_.setDidSendCw(false);
        // CW sent on its own was counted from its start; a broken one is said until the next sound
        // starts, as a broken transmission is. CW keyed during a transmission was counted with it.
        SoundBreaks& breaks = link_.outputBreaks();
        if (breaks.carrying() == SoundBreaks::Carrying::Cw) {
            const engine::SoundReport sound = s.openOutputAndReport();
            if (breaks.end(sound.outputBreaks, sound.outputJudging) > 0) {
                view.transmitStatus = breaks.report();
            }
        }
    }
}

} // namespace transmit
