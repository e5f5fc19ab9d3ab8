#include "receive/panel/StatusDisplay.h"

#include "app/core/ImageStartTime.h"
#include "app/core/ReceiveSettings.h"
#include "receive/DecodeState.h"
#include "receive/ReceivedModes.h"
#include "receive/StatusTexts.h"
#include "receive/panel/DecodeControl.h"
#include "receive/panel/ReceiveContext.h"
#include "receive/panel/TuningControl.h"
#include "widgets/ControlValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QWidget>

namespace receive {
namespace {

bool isPictureEnd(std::int64_t state) {
    return state == SSTV_DECODE_FINISHED || state == SSTV_DECODE_NOISE_ABORT;
}

} // namespace

void StatusDisplay::UpdateStatus() {
    engine::SstvStatusClass& s = context_.status();
    const ReceiveControls& w = context_.controls;

    // 1. One copy of the engine's status for the whole tick.
    s.update();
    audioFileProgress(s);

    // A new picture is taken up only when no transmission runs; the report waits till then.
    const bool takeUpNewPicture = s.startNewImage > 0 && !context_.neighbours().inTransmitMode();
    // A short picture (from a file, or fast modes between two ticks) can start and end unseen: the
    // start is then taken up first, so the mode menu, the saved picture's name and information strip,
    // and the status messages' order (the start before the end) all belong to the finished picture
    // rather than to the one before it.
    const bool startedAndEnded = takeUpNewPicture && isPictureEnd(s.sstvDecodeState);
    if (startedAndEnded) {
        newImage(s);
    }

    // 2.
    decodeStateActions(s);

    // 3. The threshold figures, while the engine has one to show.
    if (s.minDisplayStd < kNoDisplayFigure) {
        w.ThresholdLabel->setText(thresholdText(s.requiredThreshold, s.minDisplayStd, s.minDetectedStdDev));
    }

    // 4.
    if (takeUpNewPicture && !startedAndEnded) {
        newImage(s);
    }

    // 5.
    if (s.didIgnoreVisMode > 0) {
        ignoredVisCode(s);
    }

    // 6. A file being read shows that read's progress until the engine has its samples.
    context_.window.setWindowTitle(
        !context_.state.audioFileReadTitle.isEmpty()
            ? context_.state.audioFileReadTitle
            : windowTitle(s.decodeBlockLength, s.decodeBlockInPtr, context_.state.audioSampleRate,
                          context_.state.audioBitSize, context_.state.audioNumChannels));
}

void StatusDisplay::showNote(const QString& text) {
    context_.controls.IgnoredVisLabel->setText(text);
}

void StatusDisplay::decodeStateActions(const engine::SstvStatusClass& s) {
    const ReceiveControls& w = context_.controls;
    ReceiveNeighbours& neighbours = context_.neighbours();

    if (!isPictureEnd(s.sstvDecodeState) || s.startNewImage > 0) {
        pictureEndHandled_ = false;
    }
    if (s.sstvDecodeState == SSTV_DECODE_IMAGE_DONE || s.sstvDecodeState == SSTV_DECODE_STARTING ||
        isPictureEnd(s.sstvDecodeState)) {
        newPictureBegun_ = true;
    }

    if (const std::optional<QString> text =
            decodeStateText(s.sstvDecodeState, s.numLinesReceived, s.usedFreqOffset)) {
        w.SstvStatusLabel->setText(*text);
    }
    switch (s.sstvDecodeState) {
    case SSTV_DECODE_WAITING_FOR_VIS:
        neighbours.waitingForVis();
        break;
    case SSTV_DECODE_RECEIVING:
        w.SstvLastOffsetFrequency->setText(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        w.IgnoredVisLabel->clear();
        neighbours.receivingLines();
        if (context_.state.imageStartTimestamp == 0 || newPictureBegun_) {
            recordStartTime();
        }
        break;
    case SSTV_DECODE_IDLE:
        w.SstvLastOffsetFrequency->setText(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        break;
    case SSTV_DECODE_IMAGE_DONE:
        break;
    case SSTV_DECODE_STARTING:
        w.IgnoredVisLabel->clear();
        break;
    case SSTV_DECODE_FINISHED:
        w.SstvLastOffsetFrequency->setText(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        if (!pictureEndHandled_) {
            finishPicture(s);
        }
        decode_.SetSstvState(SSTV_DECODE_IDLE);
        break;
    case SSTV_DECODE_NOISE_ABORT:
        if (!pictureEndHandled_) {
            neighbours.pictureAborted();
        }
        pictureEndHandled_ = true;
        decode_.SetSstvState(SSTV_DECODE_IDLE);
        break;
    default:
        break; // a state the engine does not define changes nothing
    }
}

void StatusDisplay::finishPicture(const engine::SstvStatusClass& s) {
    ReceiveSettings& app = context_.settings();
    ReceiveNeighbours& neighbours = context_.neighbours();
    pictureEndHandled_ = true;

    neighbours.SendUdpStatusMessage(QStringLiteral("RXSTOP"));
    if (countingInputBreaks_ && inputBreaks_.finish(s.soundInputBreaks) > 0) {
        context_.controls.IgnoredVisLabel->setText(inputBreaks_.report());
    }
    countingInputBreaks_ = false;
    countReceivedImage(app.receivedModesDict, s.visCode);
    if (app.prefsAutoSkew) {
        tuning_.applyAutomaticTuning(s.autoSkewValue, s.autoOffsetValue);
    }
    neighbours.pictureFinished();
}

void StatusDisplay::recordStartTime() {
    context_.state.imageStartTimestamp = imageStartTimestampAt(QDateTime::currentDateTimeUtc());
    newPictureBegun_ = false;
}

void StatusDisplay::newImage(engine::SstvStatusClass& s) {
    const ReceiveControls& w = context_.controls;
    ReceiveNeighbours& neighbours = context_.neighbours();

    s.ResetStartNewImage();
    newPictureBegun_ = true;
    countingInputBreaks_ = context_.state.audioFileName.isEmpty();
    if (countingInputBreaks_) {
        inputBreaks_.start(s.soundInputBreaks);
    }
    decode_.selectEngineMode(s.sstvModeIndex);
    ControlValue::setValue(w.OffsetMajorSlider, 0);
    ControlValue::push(w.ResetOffsetPushButton);
    neighbours.SendUdpStatusMessage(freqOffsetMessage(s.usedFreqOffset));
    neighbours.SendUdpStatusMessage(QStringLiteral("RXSTART ") + w.SstvModePopupMenu->currentText());
    if (w.CheckBoxResetSkewNewImage->isChecked()) {
        ControlValue::setDown(w.x20SkewBevelButton, false);
        ControlValue::push(w.ResetSkewPushButton);
    }
}

void StatusDisplay::audioFileProgress(const engine::SstvStatusClass& s) {
    ReceiveState& state = context_.state;
    // While the file is still being read the engine has not had its samples yet.
    if (state.audioFileName.isEmpty() || !state.audioFileReadTitle.isEmpty()) {
        return;
    }
    if (s.startNewImage > 0 || s.sstvDecodeState == SSTV_DECODE_STARTING ||
        s.sstvDecodeState == SSTV_DECODE_RECEIVING || s.sstvDecodeState == SSTV_DECODE_IMAGE_DONE ||
        isPictureEnd(s.sstvDecodeState)) {
        state.audioFilePicture = true;
    }
    if (s.decodeBlockLength > 0) {
        return;
    }
    // Without this the previous picture's mode and figures would stand as if they were this file's.
    if (!state.audioFilePicture) {
        context_.controls.IgnoredVisLabel->setText(QStringLiteral("No SSTV picture found in ") +
                                                   state.audioFileName);
    }
    state.audioFileName.clear();
}

void StatusDisplay::ignoredVisCode(const engine::SstvStatusClass& s) {
    const ReceiveControls& w = context_.controls;
    const std::int64_t code = s.didIgnoreVisMode - 1;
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
    w.IgnoredVisLabel->setText(ignoredVisText(code, name));
}

} // namespace receive
