#include "receive/ReceptionStatus.h"

#include "common/ImageStartTime.h"
#include "common/ReceiveSettings.h"
#include "engine/SstvStatusClass.h"
#include "receive/DecodeState.h"
#include "receive/ReceiveState.h"
#include "receive/ReceivedModes.h"
#include "receive/Reception.h"
#include "receive/StatusTexts.h"

#include <QDateTime>

namespace receive {
namespace {

bool isPictureEnd(std::int64_t state) {
    return state == SSTV_DECODE_FINISHED || state == SSTV_DECODE_NOISE_ABORT;
}

} // namespace

void ReceptionStatus::UpdateStatus(ReceptionDisplay& display) {
    ReceiveState& state = reception_.state();
    engine::SstvStatusClass& s = state.status();

    // 1. One copy of the engine's status for the whole tick.
    s.update();
    audioFileProgress(s, display);

    // A new picture is taken up only when no transmission runs; the report waits till then.
    const bool takeUpNewPicture = s.startNewImage > 0 && !reception_.neighbours().inTransmitMode();
    // A short picture (from a file, or fast modes between two ticks) can start and end unseen: the
    // start is then taken up first, so the mode menu, the saved picture's name and information strip,
    // and the status messages' order (the start before the end) all belong to the finished picture
    // rather than to the one before it.
    const bool startedAndEnded = takeUpNewPicture && isPictureEnd(s.sstvDecodeState);
    if (startedAndEnded) {
        newImage(s, display);
    }

    // 2.
    decodeStateActions(s, display);

    // 3. The threshold figures, while the engine has one to show.
    if (s.minDisplayStd < kNoDisplayFigure) {
        display.showThreshold(thresholdText(s.requiredThreshold, s.minDisplayStd, s.minDetectedStdDev));
    }

    // 4.
    if (takeUpNewPicture && !startedAndEnded) {
        newImage(s, display);
    }

    // 5.
    if (s.didIgnoreVisMode > 0) {
        ignoredVisCode(s, display);
    }

    // 6. A file being read shows that read's progress until the engine has its samples.
    display.showTitle(!state.audioFileReadTitle.isEmpty()
                          ? state.audioFileReadTitle
                          : windowTitle(s.decodeBlockLength, s.decodeBlockInPtr, state.audioSampleRate,
                                        state.audioBitSize, state.audioNumChannels));
}

void ReceptionStatus::decodeStateActions(const engine::SstvStatusClass& s, ReceptionDisplay& display) {
    ReceiveNeighbours& neighbours = reception_.neighbours();

    if (!isPictureEnd(s.sstvDecodeState) || s.startNewImage > 0) {
        pictureEndHandled_ = false;
    }
    if (s.sstvDecodeState == SSTV_DECODE_IMAGE_DONE || s.sstvDecodeState == SSTV_DECODE_STARTING ||
        isPictureEnd(s.sstvDecodeState)) {
        newPictureBegun_ = true;
    }

    // An input that went quiet would otherwise leave the label saying it waits for a header it
    // cannot hear; the engine says so until sound comes again.
    if (s.soundInputLost != 0 && reception_.state().audioFileName.isEmpty()) {
        display.showDecodeState(soundInputLostText());
    } else if (const std::optional<QString> text =
                   decodeStateText(s.sstvDecodeState, s.numLinesReceived, s.usedFreqOffset)) {
        display.showDecodeState(*text);
    }
    switch (s.sstvDecodeState) {
    case SSTV_DECODE_WAITING_FOR_VIS:
        neighbours.waitingForVis();
        break;
    case SSTV_DECODE_RECEIVING:
        display.showLastOffset(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        display.showNote(QString());
        neighbours.receivingLines();
        if (reception_.state().imageStartTimestamp == 0 || newPictureBegun_) {
            recordStartTime();
        }
        break;
    case SSTV_DECODE_IDLE:
        display.showLastOffset(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        break;
    case SSTV_DECODE_IMAGE_DONE:
        break;
    case SSTV_DECODE_STARTING:
        display.showNote(QString());
        break;
    case SSTV_DECODE_FINISHED:
        display.showLastOffset(lastOffsetText(s.usedFreqOffset, s.figureOfMerit));
        if (!pictureEndHandled_) {
            finishPicture(s, display);
        }
        reception_.SetSstvState(SSTV_DECODE_IDLE);
        break;
    case SSTV_DECODE_NOISE_ABORT:
        if (!pictureEndHandled_) {
            neighbours.pictureAborted();
        }
        pictureEndHandled_ = true;
        reception_.SetSstvState(SSTV_DECODE_IDLE);
        break;
    default:
        break; // a state the engine does not define changes nothing
    }
}

void ReceptionStatus::finishPicture(const engine::SstvStatusClass& s, ReceptionDisplay& display) {
    ReceiveSettings& settings = reception_.settings();
    ReceiveNeighbours& neighbours = reception_.neighbours();
    pictureEndHandled_ = true;

    neighbours.SendUdpStatusMessage(QStringLiteral("RXSTOP"));
    if (countingInputBreaks_ && inputBreaks_.finish(s.soundInputBreaks) > 0) {
        display.showNote(inputBreaks_.report());
    }
    countingInputBreaks_ = false;
    countReceivedImage(settings.receivedModesDict, s.visCode);
    if (settings.prefsAutoSkew) {
        display.applyAutomaticTuning(s.autoSkewValue, s.autoOffsetValue);
    }
    neighbours.pictureFinished();
}

void ReceptionStatus::recordStartTime() {
    reception_.state().imageStartTimestamp = imageStartTimestampAt(QDateTime::currentDateTimeUtc());
    newPictureBegun_ = false;
}

void ReceptionStatus::newImage(engine::SstvStatusClass& s, ReceptionDisplay& display) {
    ReceiveNeighbours& neighbours = reception_.neighbours();

    s.ResetStartNewImage();
    newPictureBegun_ = true;
    countingInputBreaks_ = reception_.state().audioFileName.isEmpty();
    if (countingInputBreaks_) {
        inputBreaks_.start(s.soundInputBreaks);
    }
    reception_.selectEngineMode(s.sstvModeIndex);
    display.resetOffsetForNewPicture();
    neighbours.SendUdpStatusMessage(freqOffsetMessage(s.usedFreqOffset));
    neighbours.SendUdpStatusMessage(QStringLiteral("RXSTART ") + reception_.modeName());
    display.resetSkewForNewPicture();
}

void ReceptionStatus::audioFileProgress(const engine::SstvStatusClass& s, ReceptionDisplay& display) {
    ReceiveState& state = reception_.state();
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
        display.showNote(QStringLiteral("No SSTV picture found in ") + state.audioFileName);
    }
    state.audioFileName.clear();
}

void ReceptionStatus::ignoredVisCode(const engine::SstvStatusClass& s, ReceptionDisplay& display) {
    const std::int64_t code = s.didIgnoreVisMode - 1;
    const bool selectMode = reception_.autoMode() && !reception_.neighbours().inTransmitMode();
    QString name;
    // The whole list: with several modes of one code the last one is named and selected.
    for (qsizetype i = 0; i < s.sstvModes.size(); ++i) {
        if (s.sstvModes[i].visCode == code) {
            name = s.sstvModes[i].name;
            if (selectMode) {
                reception_.selectEngineMode(i);
            }
        }
    }
    display.showNote(ignoredVisText(code, name));
}

} // namespace receive
