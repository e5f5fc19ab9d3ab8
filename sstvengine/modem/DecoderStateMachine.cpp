#include "modem/DecoderStateMachine.h"

#include "modem/HeaderNoise.h"
#include "modem/ResponseTilt.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

constexpr int kDefaultRate = 44100;
// A receiver whose noise over the tones (1,100 to 2,300 Hz) spans less than
// this is taken as flat: the header's noise measures a flat one within it.
constexpr double kLeastShapeDb = 6.0;
// Noise (the rounding taken off) less than this far over the input's
// rounding somewhere among the tones is no receiver's: a clean recording's
// response stays unknown (its rounding, twice over where a file was
// resampled, scatters about the figure taken off). No further: a strong
// signal through a receiver that peaks at the leader leaves its weakest
// noise only some 12 dB over the rounding (at 55 dB), and a response left
// unmeasured is undone as none, so the picture comes out shifted by some
// 5 pixels and smeared.
constexpr double kLeastOverQuantization = 10.0;
// A response whose noise lies further than this from a straight line over
// the tones is no tilt: a fall of 24 dB below the leader, flat above it,
// lies some 5 dB from the line, a tilt of 24 dB within 2 dB in the noise
// of a header at 10 dB.
constexpr double kLeastBendDb = 3.0;
// And one that lies this far from it peaks or dips (a peak or a dip of
// 22 dB at the leader lies some 10 dB from the line).
constexpr double kPeakBendDb = 8.0;
// The header noise's signal-to-noise ratio (linear, 10 dB) from which a
// response that rises towards the low tones and bends is undone as that
// noise shows it: Martin M1's chart through a 24 dB rise decoded at 12 dB
// of the receiver's ratio (10.2 dB here), slanted at 10 dB (8.2 dB here).
constexpr double kBentRiseLeastSnr = 10.0;
// How far the low tones' own level against the leader may lie from the
// noise's there for the noise's shape to count as the signal's response:
// 5 dB (a receiver's AGC that pulls each tone down by 4 dB within 100 ms
// leaves the 300 ms leader that much under the 30 ms bits), or half the
// larger of the two departures from the leader's level (the noise's shape
// is smoothed over some 100 Hz, which fills a sharp dip at the leader:
// through a dip of 22 dB the noise at the sync reads 8 dB over the
// leader's, the tones 16 dB).
constexpr double kToneConfirmsDb = 5.0, kToneConfirmsShare = 0.5;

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
        vis_.configure(demod_.outputRate(), demod_);
        track_.setRate(demod_.outputRate());
        canceller_.configure(demod_.outputRate());
    } else {
        demod_.reset();
        vis_.reset();
        canceller_.reset();
    }
    track_.clear(next_);
    streamStart_ = next_;
    inputCount_ = 0;
}

void DecoderStateMachine::process(const int16_t* samples, size_t count, const BitmapView& bitmap) {
    if (!decoding_ || samples == nullptr || count == 0)
        return;
    // The band filter makes each sample as it comes, so a setting that a
    // sample changes (the band at a picture's start) applies from the next
    // sample, however the input is cut into blocks; the decimation before
    // it takes a slice at a time.
    constexpr size_t kSlice = 4096;
    for (size_t i = 0; i < count; i += kSlice) {
        const size_t n = std::min(kSlice, count - i);
        decimated_.clear();
        demod_.decimate(samples + i, n, decimated_);
        inputCount_ += static_cast<int64_t>(n);
        for (const float x : decimated_) {
            DemodSample s = demod_.bandSample(x);
            // Before anything measures a frequency: header and picture alike.
            canceller_.process(s);
            onSample(next_++, s, bitmap);
        }
    }
}

void DecoderStateMachine::onSample(int64_t j, const DemodSample& s, const BitmapView& bitmap) {
    track_.push(s);
    if (!picture_) {
        if (status_.state == SSTV_DECODE_IDLE && listening())
            status_.state = SSTV_DECODE_WAITING_FOR_VIS;
        else if (status_.state == SSTV_DECODE_IMAGE_DONE && j >= holdUntil_)
            status_.state = restingState();
    }
    vis_.setReceiving(picture_.has_value());
    if (vis_.push(j, s))
        onHeader(vis_.header());
    settlePendingHeader();
    if (picture_) {
        if (!rowsKept_)
            keepRowsBefore(bitmap);
        if (picture_->step(track_, bitmap, greyscale_)) {
            status_.state = SSTV_DECODE_RECEIVING;
            status_.numLinesReceived = static_cast<uint32_t>(picture_->rowsDone());
            if (tooNoisy())
                abandonPicture(SSTV_DECODE_NOISE_ABORT);
            else if (picture_->complete())
                finishPicture(bitmap);
            else
                followLevel();
        }
    } else {
        track_.discardBefore(j - static_cast<int64_t>(2.0 * demod_.outputRate()));
    }
}

void DecoderStateMachine::onHeader(const VisHeader& h) {
    if (!visHeaderAcceptable(h))
        return;
    const int modeIndex = modeIndexForVis(h.code);
    if (modeIndex < 0)
        return; // names no mode: nothing to start, nothing to report
    if (picture_) {
        // Long lines of steady picture tones can form a header's shape.
        pendingHeader_ = h;
        return;
    }
    actOnHeader(h, modeIndex);
}

void DecoderStateMachine::settlePendingHeader() {
    if (!pendingHeader_ || !picture_)
        return;
    const std::optional<bool> goesOn = picture_->syncContinuesAfter(track_, pendingHeader_->imageStart);
    if (!goesOn)
        return;
    const VisHeader h = *pendingHeader_;
    pendingHeader_.reset();
    if (!*goesOn)
        actOnHeader(h, modeIndexForVis(h.code));
}

void DecoderStateMachine::actOnHeader(const VisHeader& h, int modeIndex) {
    status_.minDetectedStdDev = static_cast<uint32_t>(h.quality);
    if (std::find(dontDecode_.begin(), dontDecode_.end(), h.code) != dontDecode_.end()) {
        status_.didIgnoreVisMode = static_cast<uint32_t>(h.code + 1);
        return;
    }
    if (!listening() || status_.state == SSTV_DECODE_FINISHED || status_.state == SSTV_DECODE_NOISE_ABORT)
        return;
    if (autoMode_)
        currentMode_ = modeIndex;
    const ModeSpec& mode = modeTable()[static_cast<size_t>(currentMode_)];
    const double lead = mode.leadSyncMs * demod_.outputRate() * status_.skew / 1000.0;
    startPicture(currentMode_, h.imageStart + lead, true, h.freqOffsetHz, h.snr, headerTilt(h));
}

DecoderStateMachine::Tilt DecoderStateMachine::headerTilt(const VisHeader& h) const {
    // The noise heard during the header shows the receiver's response
    // whatever its shape. A receiver whose audio peaks or dips at the
    // leader leaves the noise of its loud tones over its weak ones, and a
    // weak tone's frequency measured in that noise follows the noise's: a
    // band that undoes the response gives every tone the signal-to-noise
    // ratio a flat receiver gives it.
    const HeaderNoise noise = measureHeaderNoise(track_, h, demod_);
    const double low = kVisOneHz + h.freqOffsetHz, high = kWhiteHz + h.freqOffsetHz;
    const double quantization = roundingDensity(demod_);
    const ResponseTilt tilt = measureResponseTilt(track_, h, demod_);
    // The response undone must be the one the signal came through, not
    // only its noise's: the header's own tones confirm it where they lie.
    // A receiver's noise that a limiter, a processor or a mixer left shaped
    // while the tones arrive at one level (or noise so faint that what is
    // measured is no receiver's), undone, makes the tones' levels unequal
    // and smears the loud ones across their neighbours: the picture's
    // colours move with their tones' levels. Where the low tones cannot
    // tell, nothing confirms it either.
    const double syncHz = kSyncHz + h.freqOffsetHz, leaderHz = kLeaderHz + h.freqOffsetHz;
    const double noiseLowDb =
        noise.density.empty() ? 0.0 : 10.0 * std::log10(noise.density.at(syncHz) / noise.density.at(leaderHz));
    const bool confirmed =
        std::isfinite(tilt.lowDb) &&
        std::fabs(noiseLowDb - tilt.lowDb) <=
            std::max(kToneConfirmsDb, kToneConfirmsShare * std::max(std::fabs(noiseLowDb), std::fabs(tilt.lowDb)));
    // Noise the header lets through that is a receiver's, not the rounding's.
    const bool heard =
        noise.leaderSnr > 0.0 && noise.density.lowest(low, high) > kLeastOverQuantization * quantization;
    const bool shaped = confirmed && heard && noise.density.spanDb(low, high) >= kLeastShapeDb;
    const bool tilted = std::fabs(tilt.db) >= kLeastTiltDb;
    // A straight tilt the header's tones measure is undone as such. They
    // take a peak or a dip at the leader, or a response that falls below
    // it and is flat above, for a tilt too, but the noise tells them apart:
    // those are undone as the noise shows them. A bent one that rises
    // towards the low tones (the sync 24 dB over the leader, flat above it)
    // too, where the header's noise stands kBentRiseLeastSnr clear: undone as
    // a line, clamped at 30 dB, it lifted the flat high tones' noise by up to
    // 10 dB, and every mode came out 10 to 15 dB of PSNR under the flat
    // receiver at 45 dB. Fainter, it stays a tilt: undone as the noise
    // shows it, Martin M1's clock fit went 10 pixels astray over the
    // picture at 10 dB.
    const double bend = noise.density.bendDb(low, high);
    const bool bentRise = tilt.db < 0.0 && noise.leaderSnr >= kBentRiseLeastSnr;
    if (shaped && (!tilted || bend >= kPeakBendDb || ((tilt.db > 0.0 || bentRise) && bend >= kLeastBendDb)))
        return {0.0, noise.leaderSnr, {}, noise.density};
    // The noise before the header's leader (910 ms before the image, 100 ms
    // to spare) went through the same receiver; what a VOX preamble or a
    // carrier filled there is left out of it.
    const double leader = h.imageStart - 1.01 * demod_.outputRate() * status_.skew;
    NoiseShape before =
        NoiseShape::measure(track_, listeningFrom_, static_cast<int64_t>(std::floor(leader)), demod_);
    // Where the header's own noise could not show the shape (a receiver's
    // AGC moved its level between the leaders and the bits) or the tones
    // did not confirm it, the noise before the header may: a receiver whose
    // audio dips at the leader gives the tones the levels of a steep tilt
    // too, and a line undone from them lifts the tones above the leader by
    // as much again as the dip took (Martin M1's chart through a 22 dB dip
    // and an AGC drooping 4 dB came out 37 levels off at 45 dB, 81 at 30).
    // Where the AGC's moving level keeps the tones from measuring a tilt at
    // all, a peak or a dip the noise before shows went undone (the same
    // chart through a 22 dB peak, 9 levels off): the low tones confirm it
    // there only where they lie far from the leader themselves. Nearer, they
    // cannot vouch for the rest of a shape the header has no tones in (the
    // capture's levels, 21 dB down at 2,300 Hz, undone cost PD120 4 to 5 dB).
    const bool lowFar = std::isfinite(tilt.lowDb) && std::fabs(tilt.lowDb) >= kPeakBendDb;
    if (!shaped && !before.empty() && std::isfinite(tilt.lowDb) && (tilted || lowFar) &&
        before.bendDb(low, high) >= kPeakBendDb) {
        const double beforeLowDb = 10.0 * std::log10(before.at(syncHz) / before.at(leaderHz));
        if (std::fabs(beforeLowDb - tilt.lowDb) <=
            std::max(kToneConfirmsDb, kToneConfirmsShare * std::max(std::fabs(beforeLowDb), std::fabs(tilt.lowDb))))
            return {0.0, tilt.leaderSnr > 0.0 ? tilt.leaderSnr : h.snr, {}, std::move(before)};
    }
    if (!tilted)
        return {0.0, h.snr, {}, {}};
    // With no noise alone before the header (a VOX preamble's tones filled
    // it), a response the header's own noise shows far from any line is no
    // tilt, whatever the tones' levels read under a moving AGC: undone as
    // that noise shows it, though the tones do not confirm its depth. Undone
    // as a line, a dip at the leader came out 45 to 77 levels off in Martin
    // M1, Scottie S1 and PD120 at 30 dB; as the noise shows it, 3 or 4.
    if (before.empty() && heard && bend >= kPeakBendDb)
        return {0.0, noise.leaderSnr, {}, noise.density};
    // Undone about the leader, the tilt leaves the leader's tone against
    // the noise as dense as at its own frequency.
    return {tilt.db, tilt.leaderSnr > 0.0 ? tilt.leaderSnr : h.snr, std::move(before), {}};
}

void DecoderStateMachine::startManual(int modeIndex) {
    if (modeIndex < 0 || modeIndex >= static_cast<int>(modeTable().size()))
        return;
    currentMode_ = modeIndex;
    const double now =
        static_cast<double>(streamStart_) + demod_.trackTimeOf(static_cast<double>(inputCount_));
    // Nothing tells how strong the signal is: take it as strong.
    startPicture(modeIndex, now, false, 0.0, 1e6, {0.0, 1e6, {}, {}});
}

void DecoderStateMachine::startPicture(int modeIndex, double anchor, bool anchorKnown, double freqOffset,
                                       double snr, const Tilt& tilt) {
    const ModeSpec& mode = modeTable()[static_cast<size_t>(modeIndex)];
    // A tilted receiver's response is undone in the band filter: the
    // picture hears the signal as through a flat one.
    if (tilt.db != 0.0 || !tilt.response.empty())
        snr = tilt.snr;
    const PictureReceiver::Band band = PictureReceiver::band(mode, freqOffset, snr);
    pictureTiltDb_ = tilt.db;
    picturePivotHz_ = kLeaderHz + freqOffset;
    demod_.setNoiseShape(tilt.noise);
    demod_.setResponse(tilt.response);
    setBand(band.low, band.high, pictureTiltDb_, picturePivotHz_);
    // Sync edges from single samples are the sharpest; in noise they need
    // the average of a few (below 20 dB: 0.7 ms).
    track_.setSmoothing(snr >= PictureReceiver::kStrongSnr ? 0.0 : 0.7);
    ReceiveTiming timing;
    timing.rate = demod_.outputRate();
    timing.skew = status_.skew;
    timing.offsetMs = status_.offsetMs;
    timing.freqOffsetHz = freqOffset;
    timing.autoSkew = status_.autoSkewOn != 0;
    timing.band = BandHistory::of(demod_);
    timing.bandwidth = demod_.highHz() - demod_.lowHz();
    timing.figureMidSnr = noiseThreshold_ / 64.0;
    timing.filter = adaptive_ ? PictureNoiseFilter::strong() : PictureNoiseFilter::Strength{};
    timing.lag = PictureReceiver::lagFor(snr, freqOffset, demod_.outputRate());
    timing.snr = snr;
    timing.responseUndone = !tilt.response.empty();
    pendingHeader_.reset();
    picture_.emplace();
    rowsKept_ = false;
    // A picture whose lines repeat would pass for a carrier: none is looked
    // for until it ends (a carrier found before it is followed through it).
    canceller_.setSearching(false);
    picture_->start(mode, anchor, anchorKnown, timing, pictureFilter_);
    // One reservation for the whole picture, plus the lead before it.
    track_.reserve(track_.end() - track_.begin() +
                   static_cast<size_t>((mode.pictureMs() / 1000.0 * 1.05 + 4.0) * timing.rate * timing.skew));
    status_.state = SSTV_DECODE_STARTING;
    status_.startNewImage += 1;
    status_.visCode = static_cast<uint32_t>(mode.visCode);
    status_.modeIndex = static_cast<uint32_t>(modeIndex);
    status_.numLinesReceived = 0;
    status_.didIgnoreVisMode = 0;
    status_.usedFreqOffset = freqOffset;
    status_.figureOfMerit = 0.0;
}

void DecoderStateMachine::followLevel() {
    const std::optional<double> snr = picture_->bandSnrDue();
    if (!snr)
        return;
    const PictureReceiver::Band band = PictureReceiver::band(picture_->mode(), status_.usedFreqOffset, *snr);
    setBand(band.low, band.high, pictureTiltDb_, picturePivotHz_);
    // From the next sample on: the last one made is next_ - 1.
    picture_->setBand(static_cast<double>(next_ - 1), *snr, BandHistory::of(demod_));
}

void DecoderStateMachine::finishPicture(const BitmapView& bitmap) {
    // The pixels' lag was chosen for the header's strength. A signal that
    // faded or stepped down for most of the picture left most lines weaker:
    // their noise would throw the pixels about, so the final drawing
    // measures every line over the lag that the weaker lines call for
    // (PictureReceiver::redrawSnr3k), never a shorter one.
    const int lag =
        PictureReceiver::lagFor(picture_->redrawSnr3k(), status_.usedFreqOffset, demod_.outputRate());
    if (lag > picture_->lag())
        picture_->redrawWithLag(lag, track_, bitmap, greyscale_);
    else
        picture_->redraw(track_, bitmap, greyscale_);
    status_.numLinesReceived = static_cast<uint32_t>(picture_->rowsDone());
    status_.figureOfMerit = picture_->noiseFigure();
    if (status_.autoSkewOn)
        status_.autoSkewValue = picture_->skew() * picture_->periodRatio();
    status_.autoOffsetValue = status_.offsetMs;
    status_.state = SSTV_DECODE_FINISHED;
    picture_.reset();
    canceller_.setSearching(true);
    pendingHeader_.reset();
    setListeningBand();
}

void DecoderStateMachine::setBand(double lowHz, double highHz, double tiltDb, double pivotHz) {
    const double carrierHz = canceller_.frequencyHz();
    const double before = std::isnan(carrierHz) ? 0.0 : demod_.gainAt(carrierHz);
    demod_.setBand(lowHz, highHz, tiltDb, pivotHz);
    if (before > 0.0)
        canceller_.rescale(demod_.gainAt(carrierHz) / before);
}

bool DecoderStateMachine::tooNoisy() const {
    // Checked once, when the share to check has just arrived.
    if (!(percentToCheck_ > 0.0))
        return false;
    const int units = picture_->mode().units;
    const int due =
        std::max(1, static_cast<int>(std::ceil(std::min(percentToCheck_, 100.0) / 100.0 * units)));
    if (picture_->unitsDone() != due)
        return false;
    return picture_->noiseFigure(due) > noiseToAbort_;
}

void DecoderStateMachine::setNoiseRejection(double noiseToAbort, double percentToCheck,
                                            int64_t noiseThreshold) {
    noiseToAbort_ = noiseToAbort;
    percentToCheck_ = std::isfinite(percentToCheck) ? percentToCheck : 0.0;
    noiseThreshold_ = static_cast<int>(std::clamp<int64_t>(noiseThreshold, 1, 255));
}

void DecoderStateMachine::abandonPicture(uint32_t nextState) {
    if (nextState == SSTV_DECODE_NOISE_ABORT)
        status_.figureOfMerit = picture_->noiseFigure();
    picture_.reset();
    canceller_.setSearching(true);
    pendingHeader_.reset();
    setListeningBand();
    status_.state = nextState;
}

void DecoderStateMachine::endOfInput(const BitmapView& bitmap) {
    if (!picture_)
        return;
    if (!rowsKept_)
        keepRowsBefore(bitmap);
    while (picture_->step(track_, bitmap, greyscale_, true))
        status_.numLinesReceived = static_cast<uint32_t>(picture_->rowsDone());
    if (picture_->rowsDone() >= kLeastRowsAtEnd) {
        finishPicture(bitmap);
        return;
    }
    restoreRowsBefore(bitmap);
    abandonPicture(restingState());
}

void DecoderStateMachine::keepRowsBefore(const BitmapView& bitmap) {
    rowsKept_ = true;
    const int64_t width = bitmap.valid() ? (bitmap.bytesPerRow - 4) / bitmap.bytesPerPixel + 1 : 0;
    const int64_t rows = std::min<int64_t>(bitmap.valid() ? bitmap.rows : 0, kLeastRowsAtEnd);
    rowsBefore_.resize(static_cast<size_t>(width * rows));
    for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < width; ++x)
            rowsBefore_[static_cast<size_t>(y * width + x)] = bitmap.get(x, y);
}

void DecoderStateMachine::restoreRowsBefore(const BitmapView& bitmap) const {
    const int64_t width = bitmap.valid() ? (bitmap.bytesPerRow - 4) / bitmap.bytesPerPixel + 1 : 0;
    if (width == 0)
        return;
    const auto rows = static_cast<int64_t>(rowsBefore_.size()) / width;
    for (int64_t y = 0; y < rows; ++y)
        for (int64_t x = 0; x < width; ++x)
            bitmap.set(x, y, rowsBefore_[static_cast<size_t>(y * width + x)]);
}

void DecoderStateMachine::stop() {
    if (!picture_)
        return;
    const bool hadLines = picture_->unitsDone() > 0;
    abandonPicture(hadLines ? static_cast<uint32_t>(SSTV_DECODE_IMAGE_DONE) : restingState());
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
    if (state != SSTV_DECODE_IDLE)
        return;
    if (picture_) {
        picture_.reset();
        canceller_.setSearching(true);
        setListeningBand();
    }
    status_.state = SSTV_DECODE_IDLE;
}

void DecoderStateMachine::setAutoReceive(bool on) {
    autoReceive_ = on;
    if (!picture_ && status_.state == SSTV_DECODE_WAITING_FOR_VIS && !listening())
        status_.state = SSTV_DECODE_IDLE;
}

void DecoderStateMachine::setDecoding(bool on) {
    decoding_ = on;
    if (!picture_ && status_.state == SSTV_DECODE_WAITING_FOR_VIS && !listening())
        status_.state = SSTV_DECODE_IDLE;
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
