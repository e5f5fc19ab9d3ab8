#include "modem/DecoderStateMachine.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

constexpr int kDefaultRate = 44100;

} // namespace

DecoderStateMachine::DecoderStateMachine() {
    status_.numVisModes = static_cast<uint32_t>(modeTable().size());
    vis_.setRequiredQuality(static_cast<int>(status_.requiredThreshold));
    newStream(kDefaultRate, BitmapView{});
}

void DecoderStateMachine::newStream(int rate, const BitmapView& bitmap) {
    endOfInput(bitmap);
    rate = std::clamp(rate, FmDemodulator::kMinRate, FmDemodulator::kMaxRate);
    if (rate != demod_.inputRate()) {
        demod_.configure(rate);
        vis_.configure(demod_.outputRate());
    } else {
        demod_.reset();
        vis_.reset();
    }
    track_.clear(next_);
    streamStart_ = next_;
    inputCount_ = 0;
}

void DecoderStateMachine::process(const int16_t* samples, size_t count, const BitmapView& bitmap) {
    if (!decoding_ || samples == nullptr || count == 0)
        return;
    freq_.clear();
    demod_.process(samples, count, freq_);
    inputCount_ += static_cast<int64_t>(count);
    for (float hz : freq_)
        onSample(next_++, hz, bitmap);
}

void DecoderStateMachine::onSample(int64_t j, float hz, const BitmapView& bitmap) {
    track_.push(hz);
    if (!picture_) {
        if (status_.state == kIdle && listening())
            status_.state = kWaitingForVis;
        else if (status_.state == kImageDone && j >= holdUntil_)
            status_.state = restingState();
    }
    if (vis_.push(j, hz))
        onHeader(vis_.header());
    if (picture_) {
        if (picture_->step(track_, bitmap, greyscale_)) {
            status_.state = kReceiving;
            status_.numLinesReceived = static_cast<uint32_t>(picture_->rowsDone());
            if (picture_->complete())
                finishPicture(bitmap);
        }
    } else {
        track_.discardBefore(j - static_cast<int64_t>(2.0 * demod_.outputRate()));
    }
}

void DecoderStateMachine::onHeader(const VisHeader& h) {
    if (!visHeaderAcceptable(h))
        return;
    status_.minDetectedStdDev = static_cast<uint32_t>(h.quality);
    const bool unwanted = std::find(dontDecode_.begin(), dontDecode_.end(), h.code) != dontDecode_.end();
    const int modeIndex = modeIndexForVis(h.code);
    if (unwanted || modeIndex < 0) {
        status_.didIgnoreVisMode = static_cast<uint32_t>(h.code + 1);
        return;
    }
    if (!listening() || status_.state == kFinished || status_.state == kNoiseAbort)
        return;
    if (autoMode_)
        currentMode_ = modeIndex;
    const ModeSpec& mode = modeTable()[static_cast<size_t>(currentMode_)];
    const double lead = mode.leadSyncMs * demod_.outputRate() * status_.skew / 1000.0;
    startPicture(currentMode_, h.imageStart + lead, true, h.freqOffsetHz);
}

void DecoderStateMachine::startManual(int modeIndex) {
    if (modeIndex < 0 || modeIndex >= static_cast<int>(modeTable().size()))
        return;
    currentMode_ = modeIndex;
    const double now =
        static_cast<double>(streamStart_) + demod_.trackTimeOf(static_cast<double>(inputCount_));
    startPicture(modeIndex, now, false, 0.0);
}

void DecoderStateMachine::startPicture(int modeIndex, double anchor, bool anchorKnown, double freqOffset) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndex)];
    ReceiveTiming timing;
    timing.rate = demod_.outputRate();
    timing.skew = status_.skew;
    timing.offsetMs = status_.offsetMs;
    timing.freqOffsetHz = freqOffset;
    timing.autoSkew = status_.autoSkewOn != 0;
    picture_.emplace();
    picture_->start(mode, anchor, anchorKnown, timing);
    // One reservation for the whole picture, plus the lead before it.
    track_.reserve(track_.end() - track_.begin() +
                   static_cast<size_t>((mode.pictureMs() / 1000.0 * 1.05 + 4.0) * timing.rate * timing.skew));
    status_.state = kStarting;
    status_.startNewImage += 1;
    status_.visCode = static_cast<uint32_t>(mode.visCode);
    status_.modeIndex = static_cast<uint32_t>(modeIndex);
    status_.numLinesReceived = 0;
    status_.didIgnoreVisMode = 0;
    status_.usedFreqOffset = freqOffset;
    status_.figureOfMerit = 0.0;
}

void DecoderStateMachine::finishPicture(const BitmapView& bitmap) {
    picture_->redraw(track_, bitmap, greyscale_);
    status_.numLinesReceived = static_cast<uint32_t>(picture_->rowsDone());
    status_.figureOfMerit = picture_->noiseFigure();
    if (status_.autoSkewOn)
        status_.autoSkewValue = picture_->skew() * picture_->periodRatio();
    status_.autoOffsetValue = status_.offsetMs;
    status_.state = kFinished;
    picture_.reset();
}

void DecoderStateMachine::abandonPicture(uint32_t nextState) {
    picture_.reset();
    status_.state = nextState;
}

void DecoderStateMachine::endOfInput(const BitmapView& bitmap) {
    if (!picture_)
        return;
    while (picture_->step(track_, bitmap, greyscale_, true))
        status_.numLinesReceived = static_cast<uint32_t>(picture_->rowsDone());
    if (picture_->unitsDone() > 0)
        finishPicture(bitmap);
    else
        abandonPicture(restingState());
}

void DecoderStateMachine::stop() {
    if (!picture_)
        return;
    const bool hadLines = picture_->unitsDone() > 0;
    abandonPicture(hadLines ? kImageDone : restingState());
    holdUntil_ = next_ + static_cast<int64_t>(demod_.outputRate());
}

void DecoderStateMachine::changeMode(int modeIndex) {
    if (modeIndex < 0 || modeIndex >= static_cast<int>(modeTable().size()))
        return;
    // A picture in progress keeps its own mode.
    currentMode_ = modeIndex;
    status_.modeIndex = static_cast<uint32_t>(modeIndex);
}

void DecoderStateMachine::setState(int state) {
    if (state != kIdle)
        return;
    if (picture_)
        picture_.reset();
    status_.state = kIdle;
}

void DecoderStateMachine::setAutoReceive(bool on) {
    autoReceive_ = on;
    if (!picture_ && status_.state == kWaitingForVis && !listening())
        status_.state = kIdle;
}

void DecoderStateMachine::setDecoding(bool on) {
    decoding_ = on;
    if (!picture_ && status_.state == kWaitingForVis && !listening())
        status_.state = kIdle;
}

void DecoderStateMachine::setSkew(double skew) {
    if (!std::isfinite(skew) || skew < 0.9 || skew > 1.1)
        return;
    status_.skew = skew;
    if (picture_)
        picture_->setSkew(skew);
}

void DecoderStateMachine::setOffsetMs(double ms) {
    if (!std::isfinite(ms))
        return;
    // Never more than a picture's length either way.
    ms = std::clamp(ms, -1.0e6, 1.0e6);
    status_.offsetMs = ms;
    if (picture_)
        picture_->setOffsetMs(ms);
}

void DecoderStateMachine::setThreshold(int threshold) {
    threshold = std::clamp(threshold, 0, VisDetector::kScaleTop);
    status_.requiredThreshold = static_cast<uint32_t>(threshold);
    vis_.setRequiredQuality(threshold);
}

void DecoderStateMachine::setAutoSkew(bool on) {
    status_.autoSkewOn = on ? 1 : 0;
    if (picture_)
        picture_->setAutoSkew(on);
}

const DecodeStatus& DecoderStateMachine::status() const {
    status_.minDisplayStd = static_cast<uint32_t>(vis_.recentBestQuality());
    status_.modeIndex = static_cast<uint32_t>(currentMode_);
    if (picture_) {
        status_.figureOfMerit = picture_->noiseFigure();
        if (status_.autoSkewOn)
            status_.autoSkewValue = picture_->skew() * picture_->periodRatio();
    }
    if (!status_.autoSkewOn)
        status_.autoSkewValue = status_.skew;
    return status_;
}

} // namespace sstv
