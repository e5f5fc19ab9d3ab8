#include "modem/PictureReceiver.h"

#include <algorithm>
#include <cmath>

namespace sstv {

void PictureReceiver::start(const ModeSpec& mode, double anchor, bool anchorKnown,
                            const ReceiveTiming& timing) {
    mode_ = &mode;
    timing_ = timing;
    anchor_ = anchor;
    acquired_ = anchorKnown;
    next_ = 0;
    noiseSq_ = noiseCount_ = 0.0;
    px_.resize(mode.width);
    tracker_.start(anchor_, period(), mode.syncOffsetMs() * samplesPerMs(), timing.autoSkew);
}

void PictureReceiver::setSkew(double skew) {
    // The grid keeps its start; later units follow the new period.
    timing_.skew = skew;
    tracker_.setPeriod(period(), mode_->syncOffsetMs() * samplesPerMs());
}

int PictureReceiver::rowsDone() const {
    return std::min(mode_->height, next_ * mode_->rowsPerUnit());
}

double PictureReceiver::window() const {
    return std::clamp(0.05 * period(), 3.0 * samplesPerMs(), 10.0 * samplesPerMs());
}

bool PictureReceiver::step(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale,
                           bool force) {
    if (complete())
        return false;
    const double syncLen = mode_->syncMs() * samplesPerMs();
    if (!acquired_) {
        // No header: find the line phase over two periods from the start.
        const double need = anchor_ + 2.0 * period() + syncLen + 8.0;
        if (static_cast<double>(track.end()) < need && !force)
            return false;
        const SyncEdge e =
            acquireSyncPhase(track, anchor_, period(), 2, syncLen, timing_.rate, timing_.freqOffsetHz);
        double start = e.position - mode_->syncOffsetMs() * samplesPerMs();
        while (start < anchor_ - 1.0)
            start += period();
        anchor_ = start;
        acquired_ = true;
        tracker_.start(anchor_, period(), mode_->syncOffsetMs() * samplesPerMs(), timing_.autoSkew);
    }
    const double offset = timing_.offsetMs * samplesPerMs();
    const double expected = tracker_.expectedEdge(next_);
    const double need = std::max(tracker_.unitStart(next_) + period() + std::max(offset, 0.0),
                                 expected + window() + syncLen) +
                        8.0;
    if (static_cast<double>(track.end()) < need) {
        // Cut short: only a unit that has begun is worth drawing.
        if (!force || tracker_.unitStart(next_) >= static_cast<double>(track.end()))
            return false;
    }

    const SyncEdge e = findSyncEdge(track, expected, window(), syncLen, timing_.rate, timing_.freqOffsetHz);
    if (e.found) {
        tracker_.addEdge(next_, e.position);
        measureNoise(track, e.position);
    }
    decodeUnit(next_, track, px_);
    PictureAssembler::writeUnit(*mode_, next_, px_, bitmap, greyscale);
    ++next_;
    return true;
}

void PictureReceiver::redraw(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale) {
    for (int unit = 0; unit < next_; ++unit) {
        decodeUnit(unit, track, px_);
        PictureAssembler::writeUnit(*mode_, unit, px_, bitmap, greyscale);
    }
}

void PictureReceiver::decodeUnit(int unit, const FrequencyTrack& track, UnitPixels& px) const {
    const double spm = samplesPerMs();
    const double start = tracker_.unitStart(unit) + timing_.offsetMs * spm;
    const double toValue = 255.0 / (kWhiteHz - kBlackHz);
    const double black = kBlackHz + timing_.freqOffsetHz;
    double segMs = 0.0;
    for (const Segment& s : mode_->segments) {
        if (s.channel != Channel::None) {
            std::vector<float>& out = px[s.channel];
            const double a = start + segMs * spm;
            const double pixel = s.ms * spm / mode_->width;
            for (int x = 0; x < mode_->width; ++x) {
                const double hz = track.mean(a + x * pixel, a + (x + 1) * pixel);
                out[static_cast<size_t>(x)] = static_cast<float>((hz - black) * toValue);
            }
        }
        segMs += s.ms;
    }
}

void PictureReceiver::measureNoise(const FrequencyTrack& track, double edge) {
    const double len = mode_->syncMs() * samplesPerMs();
    const int64_t a = static_cast<int64_t>(std::ceil(edge + 0.2 * len));
    const int64_t b = static_cast<int64_t>(std::floor(edge + 0.8 * len));
    const double nominal = kSyncHz + timing_.freqOffsetHz;
    for (int64_t j = a; j <= b; ++j) {
        const double d = track.at(j) - nominal;
        noiseSq_ += d * d;
        noiseCount_ += 1.0;
    }
}

double PictureReceiver::noiseFigure() const {
    if (noiseCount_ <= 0.0)
        return 0.0;
    const double rms = std::sqrt(noiseSq_ / noiseCount_);
    const double excess = std::max(0.0, rms - 10.0);
    return excess / (excess + 150.0);
}

} // namespace sstv
