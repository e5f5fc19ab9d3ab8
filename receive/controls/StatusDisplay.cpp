/*
 * Turns the engine's status into labels, menu selections and one-time actions, once per poll tick.
 * UpdateStatus refreshes the snapshot and hands that same copy to the steps after it. The engine
 * can report one state for many ticks, so two flags keep actions from repeating:
 * pictureEndHandled_ guards the work at a picture's end, and newPictureBegun_ makes the next
 * received lines take a new start time. Changes go back through DecodeControl, the tuning control,
 * the window's buttons and the neighbouring services.
 */
#include "receive/controls/StatusDisplay.h"

#include "app/App.h"
#include "receive/ImageStartTime.h"
#include "receive/StatusTexts.h"
#include "receive/TransmitProgress.h"
#include "receive/controls/DecodeControl.h"
#include "receive/controls/ReceiveContext.h"
#include "receive/controls/TuningControl.h"
#include "ui/ControlValue.h"
#include "ui/Window1.h"
#include "ui/handlers/ReceiveHandlers.h"
#include "ui/widgets/TransmitStatusCanvasClass.h"

#include <QDateTime>

namespace receive {
namespace {

bool isPictureEnd(std::int64_t state) {
    return state == kReceiveFinished || state == kNoiseAbort;
}

// A valid mode position: one that names an entry of the mode list.
const engine::SstvModeClass* modeAt(const engine::SstvStatusClass& s) {
    // An empty mode list gives null for any index, so callers must be ready for no mode.
    if (s.sstvModeIndex < 0 || s.sstvModeIndex >= s.sstvModes.size()) {
        return nullptr;
    }
    return &s.sstvModes[s.sstvModeIndex];
}

} // namespace

// The order matters. decodeStateActions looks at startNewImage before newImage resets it, and
// cwDisplay comes last because it overwrites labels that transmitDisplay has just set.
void StatusDisplay::UpdateStatus() {
    engine::SstvStatusClass& s = context_.status();
    Window1& w = context_.window;

    // 1. One copy of the engine's status for the whole tick.
    s.update();

    // 2.
    decodeStateActions(s);

    // 3. The threshold figures, while the engine has one to show.
    if (s.minDisplayStd < kNoDisplayFigure) {
        // When there is no figure to show, the label keeps its last text.
        w.ThresholdLabel->setText(thresholdText(s.requiredThreshold, s.minDisplayStd, s.minDetectedStdDev));
    }

    // 4. A new picture is taken up only when no transmission runs; the report waits till then.
    if (s.startNewImage > 0 && !context_.neighbours().inTransmitMode()) {
        newImage(s);
    }

    // 5.
    if (s.didIgnoreVisMode > 0) {
        // The field holds the ignored code plus one, so 0 can mean that nothing was ignored.
        ignoredVisCode(s);
    }

    // 6.
    w.setWindowTitle(windowTitle(s.decodeBlockLength, s.decodeBlockInPtr, w.audioSampleRate, w.audioBitSize,
                                 w.audioNumChannels));

    // 7. and 8.
    transmitDisplay(s);
    cwDisplay(s);
}

void StatusDisplay::decodeStateActions(const engine::SstvStatusClass& s) {
    Window1& w = context_.window;
    App& app = context_.app();
    ReceiveNeighbours& neighbours = context_.neighbours();

    // Stays set while the same end state is reported again. Another state, or the report of a new
    // image, arms the end actions for the next picture.
    if (!isPictureEnd(s.sstvDecodeState) || s.startNewImage > 0) {
        pictureEndHandled_ = false;
    }
    // These states lie between two runs of received lines, so the lines that follow belong to a
    // new picture and need their own start time.
    if (s.sstvDecodeState == kImageDone || s.sstvDecodeState == kStartingImage ||
        isPictureEnd(s.sstvDecodeState)) {
        newPictureBegun_ = true;
    }

    if (const std::optional<QString> text =
            decodeStateText(s.sstvDecodeState, s.numLinesReceived, s.usedFreqOffset)) {
        w.SstvStatusLabel->setText(*text);
    }
    switch (s.sstvDecodeState) {
    case kWaitingForVis:
        neighbours.setAutoSwitchGalleryReceiveFlag(true);
        break;
    case kReceivingLines:
        w.SstvLastOffsetFrequency->setText(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        w.IgnoredVisLabel->clear();
        if (app.prefsAutoSwitchGalleryReceive) {
            neighbours.AutoSwitchGalleryReceive(1);
        }
        // The time is taken at the first tick with lines; recordStartTime clears the flag, so
        // later ticks of the same picture keep it. A timestamp of 0 means none has been recorded
        // yet.
        if (w.imageStartTimestamp == 0 || newPictureBegun_) {
            recordStartTime();
        }
        break;
    case kIdle:
        w.SstvLastOffsetFrequency->setText(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        break;
    case kImageDone:
        break;
    case kStartingImage:
        w.IgnoredVisLabel->clear();
        break;
    case kReceiveFinished:
        w.SstvLastOffsetFrequency->setText(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        // finishPicture runs once, while the request to go idle is repeated on each tick that
        // still sees the finished state.
        if (!pictureEndHandled_) {
            finishPicture(s);
        }
        decode_.SetSstvState(kIdle);
        break;
    case kNoiseAbort:
        // An aborted picture gets no statistics, tuning or automatic save, just the gallery switch
        // if that is enabled.
        if (!pictureEndHandled_ && app.prefsAutoSwitchGalleryReceive) {
            neighbours.AutoSwitchGalleryReceive(2);
        }
        pictureEndHandled_ = true;
        decode_.SetSstvState(kIdle);
        break;
    default:
        break; // a state the engine does not define changes nothing
    }
}

// Automatic tuning is applied before the save and the gallery switch.
void StatusDisplay::finishPicture(const engine::SstvStatusClass& s) {
    App& app = context_.app();
    ReceiveNeighbours& neighbours = context_.neighbours();
    pictureEndHandled_ = true;

    neighbours.SendUdpStatusMessage(QStringLiteral("RXSTOP"));
    context_.window.receiveHandlers().UpdateReceivedModesStatistics(s.visCode);
    if (app.prefsAutoSkew) {
        tuning_.applyAutomaticTuning(s.autoSkewValue, s.autoOffsetValue);
    }
    // A lower figure is a better picture, and the limit itself is excluded: with a limit of 20, a
    // figure of 19.9 is saved and 20 is not.
    if (app.prefsAutoSave && s.figureOfMerit < app.prefsMaxNoiseToSave) {
        neighbours.SaveCurrentSstvImageWithTimestampFilename();
    }
    if (app.prefsAutoSwitchGalleryReceive) {
        neighbours.AutoSwitchGalleryReceive(2);
    }
}

void StatusDisplay::recordStartTime() {
    context_.window.imageStartTimestamp =
        imageStartTimestampAt(QDateTime::currentDateTimeUtc());
    newPictureBegun_ = false;
}

void StatusDisplay::newImage(engine::SstvStatusClass& s) {
    Window1& w = context_.window;
    ReceiveNeighbours& neighbours = context_.neighbours();

    // Acknowledges the report first, so that the same new image is not taken up again on the next
    // tick.
    s.ResetStartNewImage();
    newPictureBegun_ = true;
    // Must come before the RXSTART message, which takes the mode's name from the menu's current
    // text.
    decode_.selectEngineMode(s.sstvModeIndex);
    ControlValue::setValue(w.OffsetMajorSlider, 0);
    ControlValue::push(w.ResetOffsetPushButton);
    neighbours.SendUdpStatusMessage(freqOffsetMessage(s.usedFreqOffset));
    neighbours.SendUdpStatusMessage(QStringLiteral("RXSTART ") + w.SstvModePopupMenu->currentText());
    if (w.CheckBoxResetSkewNewImage->isChecked()) {
        // The x20 button is released before the skew reset is pushed.
        ControlValue::setDown(w.x20SkewBevelButton, false);
        ControlValue::push(w.ResetSkewPushButton);
    }
}

void StatusDisplay::ignoredVisCode(const engine::SstvStatusClass& s) {
    Window1& w = context_.window;
    // A field value of 45 stands for code 44.
    const std::int64_t code = s.didIgnoreVisMode - 1;
    // The menu follows the ignored code only in auto mode and outside a transmission; the label is
    // written in either case.
    const bool selectMode = w.AutoModeCheckBox->isChecked() && !context_.neighbours().inTransmitMode();
    QString name;
    // The whole list: with several modes of one code the last one is named and selected.
    for (qsizetype i = 0; i < s.sstvModes.size(); ++i) {
        if (s.sstvModes[i].visCode == code) {
            name = s.sstvModes[i].name;
            if (selectMode) {
                decode_.selectEngineMode(i);
            }
        }
    }
    // The name is still empty here if no mode in the list has this code.
    w.IgnoredVisLabel->setText(ignoredVisText(code, name));
}

void StatusDisplay::transmitDisplay(const engine::SstvStatusClass& s) {
    Window1& w = context_.window;
    ReceiveNeighbours& neighbours = context_.neighbours();
    TransmitStatusCanvasClass& canvas = *w.transmitStatusCanvas;
    const engine::SstvModeClass* mode = modeAt(s);

    // Shared by the idle case and by a transmission whose mode is unknown or has no line time.
    // Without a mode, the canvas keeps its former line count.
    const auto atRest = [&] {
        w.TransmitStatusLabel->clear();
        canvas.isTransmitting = false;
        if (mode != nullptr) {
            canvas.numLines = int(mode->numLines);
        }
        canvas.line = 0;
        canvas.update();
    };

    if (!neighbours.inTransmitMode()) {
        w.TxStatusLabel->setText(QStringLiteral("Idle"));
        atRest();
        return;
    }

    w.TxStatusLabel->setText(QStringLiteral("Transmit"));
    // A line number can be worked out only from a known mode with a positive line time.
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
    // Once the sound has run out, the transmitter is released first and transmit mode is left
    // after it. The display changes to Idle on the next tick, when the early return above also
    // keeps TXSTOP from being sent again.
    if (s.soundOutputIsDone > 0) {
        neighbours.SetPtt(false);
        neighbours.setInTransmitMode(false);
        neighbours.SendUdpStatusMessage(QStringLiteral("TXSTOP"));
    }
}

// Runs after transmitDisplay, which would otherwise replace this text with Idle. When the sound is
// done the flag is cleared, and the next tick's transmitDisplay restores the labels. No UDP
// message is sent for CW here.
void StatusDisplay::cwDisplay(const engine::SstvStatusClass& s) {
    Window1& w = context_.window;
    ReceiveNeighbours& neighbours = context_.neighbours();
    if (!neighbours.didSendCw()) {
        return;
    }
    w.TxStatusLabel->setText(QStringLiteral("Sending CW"));
    w.TransmitStatusLabel->setText(QStringLiteral("Sending CW"));
    if (s.soundOutputIsDone > 0) {
        neighbours.SetPtt(false);
        neighbours.setDidSendCw(false);
    }
}

} // namespace receive
