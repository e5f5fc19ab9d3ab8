#include "modem/PictureReceiver.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

// The noise-to-signal ratio below which a sync pulse's phase scatter
// measures its noise (the scatter's small-angle reading holds to some
// 10 dB).
constexpr double kPhaseRatioHolds = 0.1;
// How far a pulse's powers must read its noise above its phase before the
// phase is taken. In noise alone both read the same ratio, each with its
// scatter, and taking the smaller of two scattered readings would read every
// pulse's noise low: through a 20 dB fade PD120's rows after the dip moved by
// up to 1.1 px. A moving amplitude reads far above the phase (a 4 dB droop
// as noise 20 dB under the pulse, with the phase's 45 dB).
constexpr double kPowerOverPhase = 2.0;

} // namespace

PictureReceiver::Band PictureReceiver::band(const ModeSpec& mode, double freqOffsetHz, double snr) {
    double fastest = 0.0; // pixels per second
    for (const Segment& s : mode.segments)
        if (s.channel != Channel::None)
            fastest = std::max(fastest, mode.width / (s.ms / 1000.0));
    // All of them at 32 dB, half every 5 dB less; up to 16 times that on a
    // clean signal (the band's own limits stop it first).
    const double db = 10.0 * std::log10(std::max(snr, 1e-6));
    const double share = std::min(std::pow(2.0, (db - 32.0) / 5.0), 16.0);
    const double side = share * 0.5 * fastest;
    // Below 0 Hz lie the sidebands of the signal's own mirror image, and the
    // faster the pixels, the further they reach up: a slow mode's band may
    // take in a little of the negative side (its own lowest sidebands are
    // worth more), a fast one's stops at 100 Hz.
    const double floor = 100.0 - 200.0 * std::clamp((5000.0 - fastest) / 2500.0, 0.0, 1.0);
    return {std::max(floor, kSyncHz + freqOffsetHz - 100.0 - side), kWhiteHz + freqOffsetHz + 100.0 + side};
}

int PictureReceiver::lagFor(double snr, double freqOffsetHz, double rate) {
    // Pixel frequencies are read about the middle of the picture tones
    // (SumValue): the lag must keep black and white, 400 Hz either side, and
    // 250 Hz more for the noise to throw them about, within half a turn.
    (void)freqOffsetHz;
    const double far = 400.0 + 250.0;
    const int most = std::clamp(static_cast<int>(rate / (2.0 * far)), 1, FmDemodulator::kMaxLag);
    const double db = 10.0 * std::log10(std::max(snr, 1e-6));
    // 1 from 20 dB up, one more for every 2 dB less.
    return std::clamp(static_cast<int>(std::lround(1.0 + (20.0 - db) / 2.0)), 1, most);
}

void PictureReceiver::start(const ModeSpec& mode, double anchor, bool anchorKnown,
                            const ReceiveTiming& timing, PictureNoiseFilter& filter) {
    filter_ = &filter;
    mode_ = &mode;
    timing_ = timing;
    anchor_ = anchor;
    acquired_ = anchorKnown;
    next_ = 0;
    drawnUnits_ = 0;
    drawnStart_.assign(static_cast<size_t>(mode.units), 0.0);
    searchedUnits_ = 0;
    headerMatches_ = {};
    unitNoise_.assign(static_cast<size_t>(mode.units), UnitNoise{});
    filter_->start(mode, timing.filter, SumValue(timing.lag, timing.rate, timing.freqOffsetHz),
                   measurement());
    noisePower_ = 0.0;
    noiseSeeded_ = false;
    bands_.start(timing.band);
    bandSnr_ = timing.snr;
    px_.resize(mode.width);
    tracker_.start(anchor_, period(), mode.syncOffsetMs() * samplesPerMs(), timing.autoSkew);
    // In noise the edges scatter: below 10 dB the line takes in edges
    // further off it (up to 1 ms at 0 dB) and weaker ones, so that enough of
    // them agree for a clock error to be learnt; the line through them stays
    // a least-squares fit, so the scatter averages out.
    const double db = 10.0 * std::log10(std::max(timing.snr, 1e-6));
    const double weak = std::clamp((10.0 - db) / 10.0, 0.0, 1.0);
    tracker_.setTolerance(std::max(2.0, (0.25 + 0.75 * weak) * samplesPerMs()));
    minScore_ = 0.25 - 0.13 * weak;
}

void PictureReceiver::setSkew(double skew) {
    waitFor_ = 0.0;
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
    // Nothing to do before the next unit's samples are in (checked per sample).
    if (!force && static_cast<double>(track.end()) < waitFor_)
        return false;
    const double syncLen = mode_->syncMs() * samplesPerMs();
    if (!acquired_) {
        // No header: find the line phase over two periods from the start
        // (and, where a unit has more syncs than one, which is its first
        // from the two units after the first period: two periods more).
        const auto syncs = std::count_if(mode_->segments.begin(), mode_->segments.end(), [](const Segment& s) {
            return s.channel == Channel::None && s.toneHz == kSyncHz;
        });
        const double need = anchor_ + (syncs > 1 ? 4.0 : 2.0) * period() + syncLen + 8.0;
        if (static_cast<double>(track.end()) < need && !force)
            return false;
        const SyncEdge e =
            acquireSyncPhase(track, anchor_, period(), 2, syncShape(anchor_), timing_.rate, timing_.freqOffsetHz);
        anchor_ = unitStartFromSync(track, e.position);
        acquired_ = true;
        tracker_.start(anchor_, period(), mode_->syncOffsetMs() * samplesPerMs(), timing_.autoSkew);
    }
    if (!noiseSeeded_)
        seedNoise(track);
    const double offset = timing_.offsetMs * samplesPerMs();
    const double expected = tracker_.expectedEdge(next_);
    const double need = std::max(tracker_.unitStart(next_) + period() + std::max(offset, 0.0),
                                 expected + window() + syncLen) +
                        8.0;
    if (static_cast<double>(track.end()) < need) {
        waitFor_ = need;
        // Cut short: only a unit that has begun is worth drawing.
        if (!force || tracker_.unitStart(next_) >= static_cast<double>(track.end()))
            return false;
    }

    const SyncEdge e =
        findSyncEdge(track, expected, window(), syncShape(expected), minScore_, timing_.rate, timing_.freqOffsetHz);
    if (e.found)
        tracker_.addEdge(next_, e.position);
    // The time base moved since the lines on screen were drawn (the clock
    // error is being learnt): once it has moved by a quarter of a pixel
    // anywhere, the lines it moved that far are drawn again, so the picture
    // in progress is straight. In noise the time base moves with almost
    // every sync, and drawing the lines each time would cost the picture
    // many times over; so a redraw waits until the picture has doubled
    // since the last one: all of them together cost at most twice drawing
    // the picture once, and the early lines, where the clock error shows
    // first, are straightened soon. Lines about which the time base turned
    // stay as they are (most of them, once the clock is learnt and only the
    // noise moves the line).
    // The line is searched for again over all units so far each time the
    // picture has doubled (a few correlations per unit over the whole
    // picture).
    if (next_ >= 2 * searchedUnits_ && next_ >= 16)
        searchLine(track);
    if (next_ > 0 && next_ >= 2 * drawnUnits_) {
        const double moved = std::max(std::fabs(tracker_.correction() - drawnCorrection_),
                                      std::fabs(tracker_.correction() + next_ * tracker_.slope() -
                                                (drawnCorrection_ + next_ * drawnSlope_)));
        if (moved > 0.25 * shortestPixel())
            redrawMoved(track, bitmap, greyscale);
    }
    // Where a sync should be: a buried one measures the noise that buried it.
    measureNoise(track, e.found ? e.position : tracker_.expectedEdge(next_));
    if (next_ == 0)
        drawnCorrection_ = tracker_.correction(), drawnSlope_ = tracker_.slope();
    measureUnit(next_, track);
    renderUnit(next_, next_, px_);
    PictureAssembler::writeUnit(*mode_, next_, px_, bitmap, greyscale);
    drawnStart_[static_cast<size_t>(next_)] = tracker_.unitStart(next_);
    ++next_;
    return true;
}

double PictureReceiver::unitStartFromSync(const FrequencyTrack& track, double edge) const {
    // Each sync pulse of the unit may be the one found (Robot 36 sends two,
    // one before the line with R-Y and one before the line with B-Y): the
    // unit's fixed tones, the separators that tell those lines apart among
    // them, decide which start the units that follow match best. They are
    // matched from the second unit on, which lies wholly after the start
    // whichever pulse is the first: the first may take in what came before
    // the picture (a start chosen late in its header took the header's
    // bits for a part of the unit, and red and blue came out swapped).
    std::vector<double> starts;
    double t = 0.0;
    for (const Segment& s : mode_->segments) {
        if (s.channel == Channel::None && s.toneHz == kSyncHz) {
            double start = edge - t * samplesPerMs();
            while (start < anchor_ - 1.0)
                start += period();
            while (start >= anchor_ - 1.0 + period())
                start -= period();
            starts.push_back(start);
        }
        t += s.ms;
    }
    if (starts.size() < 2)
        return starts.empty() ? edge - mode_->syncOffsetMs() * samplesPerMs() : starts.front();
    const UnitTemplate unit(*mode_, samplesPerMs(), timing_.freqOffsetHz, timing_.rate);
    double best = starts.front(), bestMatch = -1.0;
    for (const double start : starts) {
        double sum = 0.0;
        for (int k = 1; k < 3; ++k) {
            const auto at = static_cast<int64_t>(std::llround(start + k * period()));
            float m = 0.0f;
            if (unit.held(track, at, 0))
                unit.match(track, at, 0, &m);
            sum += m;
        }
        if (sum > bestMatch)
            bestMatch = sum, best = start;
    }
    return best;
}

void PictureReceiver::redraw(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale) {
    searchLine(track);
    redrawUpTo(next_, track, bitmap, greyscale);
}

void PictureReceiver::redrawWithLag(int lag, const FrequencyTrack& track, const BitmapView& bitmap,
                                    bool greyscale) {
    timing_.lag = std::clamp(lag, 1, FmDemodulator::kMaxLag);
    // The filter reads its sums with the new lag: it starts over, and every
    // unit is measured into it again.
    filter_->start(*mode_, timing_.filter, SumValue(timing_.lag, timing_.rate, timing_.freqOffsetHz),
                   measurement());
    redraw(track, bitmap, greyscale);
}

void PictureReceiver::searchLine(const FrequencyTrack& track) {
    searchedUnits_ = next_;
    // Only below 10 dB, where the pulses found are too few and too scattered
    // to fix the line alone; above, they fix it to a tenth of a pixel. And
    // the tones of a few units are too few to outweigh the noise along a
    // wrong line.
    if (timing_.snr >= 10.0 || next_ < 16)
        return;
    // Two time bases are searched about: the one so far, and the header's
    // own (the start's grid on the nominal clock). A line that won by
    // chance among the first few units, wrong in its slope, may lie beyond
    // the reach of the true one at the picture's ends; the header's grid
    // holds the true line for a sound card's usual clock error.
    struct Line {
        double c, s;
    };
    const Line bases[] = {{tracker_.correction(), tracker_.slope()}, {0.0, 0.0}};
    std::optional<LineChange> best;
    Line from{};
    for (const Line& base : bases) {
        if (&base != bases && base.c == bases[0].c && base.s == bases[0].s)
            continue;
        const double p = period() + base.s;
        const int reach = static_cast<int>(std::ceil(window()));
        KeptMatches* kept = nullptr;
        if (&base != bases) {
            if (headerMatchesStart_ != anchor_ || headerMatchesPeriod_ != p || headerMatchesReach_ != reach) {
                headerMatches_ = {};
                headerMatchesStart_ = anchor_, headerMatchesPeriod_ = p, headerMatchesReach_ = reach;
            }
            kept = &headerMatches_;
        }
        const UnitTemplate unit(*mode_, samplesPerMs() * p / period(), timing_.freqOffsetHz, timing_.rate);
        const std::optional<LineChange> change = sstv::searchLine(
            track, unit, [&](int k) { return anchor_ + base.c + k * p; }, next_, reach, timing_.autoSkew,
            kept);
        if (change && (!best || change->score > best->score))
            best = change, from = base;
    }
    if (!best)
        return;
    const double middle = 0.5 * (next_ - 1);
    tracker_.setLine(from.c + best->offset - best->slope * middle, from.s + best->slope);
}

void PictureReceiver::redrawUpTo(int units, const FrequencyTrack& track, const BitmapView& bitmap,
                                 bool greyscale) {
    filter_->clearNoise();
    for (int unit = 0; unit < units; ++unit)
        measureUnit(unit, track);
    for (int unit = 0; unit < units; ++unit) {
        renderUnit(unit, units - 1, px_);
        PictureAssembler::writeUnit(*mode_, unit, px_, bitmap, greyscale);
    }
    drawnCorrection_ = tracker_.correction();
    drawnSlope_ = tracker_.slope();
    for (int unit = 0; unit < units; ++unit)
        drawnStart_[static_cast<size_t>(unit)] = tracker_.unitStart(unit);
    drawnUnits_ = units;
}

void PictureReceiver::redrawMoved(const FrequencyTrack& track, const BitmapView& bitmap, bool greyscale) {
    const double quarter = 0.25 * shortestPixel();
    moved_.clear();
    for (int unit = 0; unit < next_; ++unit)
        if (std::fabs(tracker_.unitStart(unit) - drawnStart_[static_cast<size_t>(unit)]) > quarter)
            moved_.push_back(unit);
    // The noise measures stay those of the lines as they arrived. Every
    // row's signal-to-noise ratio follows the time base and the noise power
    // of the moment (the final drawing weighs each row's noise by its
    // neighbours' ratios as last measured); the lines measured again take
    // their new sums.
    for (int unit = 0, k = 0; unit < next_; ++unit) {
        const bool redrawn = k < static_cast<int>(moved_.size()) && moved_[static_cast<size_t>(k)] == unit;
        measureSums(unit, track, redrawn);
        if (redrawn) {
            filter_->refreshUnit(unit);
            ++k;
        }
    }
    for (const int unit : moved_) {
        renderUnit(unit, next_ - 1, px_);
        PictureAssembler::writeUnit(*mode_, unit, px_, bitmap, greyscale);
        drawnStart_[static_cast<size_t>(unit)] = tracker_.unitStart(unit);
    }
    drawnCorrection_ = tracker_.correction();
    drawnSlope_ = tracker_.slope();
    drawnUnits_ = next_;
}

void PictureReceiver::seedNoise(const FrequencyTrack& track) {
    noiseSeeded_ = true;
    if (!(timing_.snr < 1e5) || noisePower_ > 0.0)
        return;
    // Until the first sync pulse is measured, the noise follows from the
    // header's signal-to-noise ratio and the power heard over its last
    // 200 ms (signal and the noise of the listening band, some 1,650 Hz).
    const int64_t b = static_cast<int64_t>(anchor_) - static_cast<int64_t>(0.01 * timing_.rate);
    const int64_t a = std::max(track.begin() + 1, b - static_cast<int64_t>(0.2 * timing_.rate));
    if (b - a < 16)
        return;
    double power = 0.0;
    for (int64_t j = a; j < b; ++j)
        power += track.power(j);
    power /= static_cast<double>(b - a);
    const double signal = power / (1.0 + 1650.0 / (3000.0 * timing_.snr));
    noisePower_ = signal * timing_.band.noiseBandwidth / (3000.0 * timing_.snr);
}

SyncShape PictureReceiver::syncShape(double t) const {
    // The unit's segments in a ring: the last one comes before the first.
    const auto& segs = mode_->segments;
    const size_t n = segs.size();
    size_t i = 0;
    while (i < n && !(segs[i].channel == Channel::None && segs[i].toneHz == kSyncHz))
        ++i;
    SyncShape shape;
    if (i == n)
        return shape;
    auto steady = [&](const Segment& s) { return s.channel == Channel::None ? s.ms * samplesPerMs() : 0.0; };
    shape.length = segs[i].ms * samplesPerMs();
    shape.before = steady(segs[(i + n - 1) % n]);
    shape.after = steady(segs[(i + 1) % n]);
    shape.syncHz = segs[i].toneHz;
    shape.beforeHz = segs[(i + n - 1) % n].toneHz;
    shape.afterHz = segs[(i + 1) % n].toneHz;
    shape.strong = timing_.snr >= kStrongSnr;
    shape.noiseProduct = bands_.noisePowerAt(noisePower_, t) * bands_.at(t).correlation[1];
    return shape;
}

PictureNoiseFilter::Measurement PictureReceiver::measurement() const {
    return {timing_.lag / timing_.rate * 1000.0, timing_.bandwidth};
}

double PictureReceiver::shortestPixel() const {
    double ms = 1e9;
    for (const Segment& s : mode_->segments)
        if (s.channel != Channel::None)
            ms = std::min(ms, s.ms / mode_->width);
    return ms * samplesPerMs();
}

std::complex<double> PictureReceiver::pixelSum(const FrequencyTrack& track, double a, double b) const {
    // The product's mean, less what the noise alone leaves in it: the noise
    // is correlated between neighbouring samples, which pulls every sum
    // towards the middle of the band.
    // A lag product z[n] conj(z[n-lag]) spans (n-lag, n]: centre it on the
    // interval as a sample (spanning (n-1, n]) is.
    const int lag = timing_.lag;
    double shift = 0.5 * (lag - 1);
    // Where the input ended early, the last samples that arrived stand in.
    const double last = static_cast<double>(track.end() - 1);
    if (b + shift > last)
        shift = last - b;
    const std::complex<double> bias = bands_.noiseProductOver(noisePower_, lag, a + shift, b + shift);
    return track.productSum(a + shift, b + shift, lag) - bias;
}

void PictureReceiver::measureUnit(int unit, const FrequencyTrack& track) {
    measureSums(unit, track, true);
    filter_->noteUnit(unit);
}

void PictureReceiver::measureSums(int unit, const FrequencyTrack& track, bool pixels) {
    // The line's own clock: the measured period stretches every part of it.
    const double spm = samplesPerMs() * tracker_.periodRatio();
    const double start = tracker_.unitStart(unit) + timing_.offsetMs * spm;
    // The band filter smears every step of the frequency over about half
    // its inverse bandwidth, and a lag product spans the lag: the
    // pixels at a scan's ends keep that far from the tones around the scan
    // (sync, porch, another scan), shifting their windows inwards.
    const double guard = 0.5 * (timing_.lag - 1) + 0.5 * timing_.rate / timing_.bandwidth;
    double segMs = 0.0;
    int scan = 0;
    double power = 0.0, noiseScale = 0.0, length = 0.0;
    for (const Segment& s : mode_->segments) {
        if (s.channel != Channel::None) {
            const PictureNoiseFilter::SumRow out = filter_->sums(unit, scan++);
            const double a = start + segMs * spm;
            const double b = a + s.ms * spm;
            const double pixel = s.ms * spm / mode_->width;
            const double lo = a + std::min(guard, 0.5 * pixel), hi = b - std::min(guard, 0.5 * pixel);
            for (int x = 0; pixels && x < mode_->width; ++x) {
                double p = a + x * pixel, q = p + pixel;
                if (p < lo)
                    q += lo - p, p = lo;
                if (q > hi)
                    p -= q - hi, q = hi;
                out.set(x, std::complex<float>(pixelSum(track, p, q)));
            }
            double scanPower = 0.0;
            filter_->setRowSnr(unit, scan - 1, snrOver(track, lo, hi, &scanPower));
            if (hi > lo) {
                power += scanPower * (hi - lo);
                noiseScale += bands_.noisePowerOver(1.0, lo, hi) * (hi - lo);
                length += hi - lo;
            }
        }
        segMs += s.ms;
    }
    if (length > 0.0) {
        UnitNoise& u = unitNoise_[static_cast<size_t>(unit)];
        u.power = power / length;
        u.noiseScale = noiseScale / length;
    }
}

double PictureReceiver::snrOver(const FrequencyTrack& track, double a, double b, double* power) const {
    // The mean power is the signal's plus the noise's, whatever the tones.
    if (!(b > a))
        return 0.0;
    const double mean = track.productSum(a, b, 0).real() / (b - a);
    if (power != nullptr)
        *power = mean;
    if (!(noisePower_ > 0.0))
        return 0.0;
    // The rows compare their signals to one noise: that of the first band.
    const double noise = bands_.noisePowerOver(noisePower_, a, b);
    double snr = mean / noise - 1.0;
    if (noise != noisePower_)
        snr *= noise / noisePower_;
    return std::max(snr, 1e-3);
}

double PictureReceiver::levelQuantile(int from, int units, double below) {
    levels_.clear();
    for (int i = std::max(0, from); i < std::min({from + units, next_, static_cast<int>(unitNoise_.size())}); ++i) {
        const UnitNoise& u = unitNoise_[static_cast<size_t>(i)];
        levels_.push_back(std::max(u.power - noisePower_ * u.noiseScale, 1e-3 * noisePower_));
    }
    if (levels_.empty())
        return 0.0;
    const double at = std::clamp(below, 0.0, 1.0) * static_cast<double>(levels_.size() - 1) + 0.5;
    const auto nth = levels_.begin() + static_cast<std::ptrdiff_t>(at);
    std::nth_element(levels_.begin(), nth, levels_.end());
    return *nth;
}

std::optional<double> PictureReceiver::bandSnrDue() {
    // The units of a second, at least three: their median follows a step
    // once half of them are past it, and passes over a unit or two whose
    // sync the noise hid. The level is measured against that of the
    // picture's first units, which the header's ratio describes (measured
    // so, both see the receiver's response alike).
    const int units = std::max(3, static_cast<int>(std::lround(1000.0 / mode_->unitMs)));
    if (next_ < units || !(bandSnr_ > 0.0))
        return std::nullopt;
    const double first = recentLevel(0, units), now = recentLevel(next_ - units, units);
    if (!(first > 0.0) || !(now > 0.0))
        return std::nullopt;
    const double snr = timing_.snr * now / first;
    if (std::fabs(10.0 * std::log10(snr / bandSnr_)) <= kBandStepDb)
        return std::nullopt;
    return snr;
}

void PictureReceiver::setBand(double from, double snr, const BandHistory::Band& band) {
    bands_.change(from, band);
    bandSnr_ = snr;
}

void PictureReceiver::renderUnit(int unit, int lastUnit, UnitPixels& px) {
    for (int scan = 0; scan < filter_->scans(); ++scan)
        filter_->smoothRow(unit, scan, lastUnit, px[filter_->scanChannel(scan)]);
}

// The sync pulse is one steady tone of known frequency: the lag products
// over it, turned back by that tone's step, add up to the signal's power,
// while those of noise add up to almost nothing (less the known share that
// the band's correlation leaves, removed exactly); the mean power there is
// signal plus noise. So every unit measures its own signal and noise, and a
// unit whose pulse is gone measures noise alone.
void PictureReceiver::measureNoise(const FrequencyTrack& track, double edge) {
    if (next_ >= static_cast<int>(unitNoise_.size()))
        return;
    const double len = mode_->syncMs() * samplesPerMs();
    const double a = std::ceil(edge + 0.15 * len), b = std::floor(edge + 0.85 * len);
    if (b - a < 4.0)
        return;
    double m2 = 0.0;
    for (int64_t j = static_cast<int64_t>(a) + 1; j <= static_cast<int64_t>(b); ++j)
        m2 += track.power(j);
    m2 /= (b - a);
    // A lag of a few samples keeps the tone's turn small and the noise's
    // correlation low.
    const int lag = std::clamp(static_cast<int>(timing_.rate / 3700.0), 1, FmDemodulator::kMaxLag);
    const double turn =
        lag * 2.0 * M_PI * (kSyncHz + timing_.freqOffsetHz - FmDemodulator::kCentreHz) / timing_.rate;
    const std::complex<double> back = std::polar(1.0, -turn);
    const double r = std::real(back * track.productSum(a, b, lag)) / (b - a);
    const double middle = 0.5 * (a + b);
    const double k = std::real(back * bands_.at(middle).correlation[static_cast<size_t>(lag)]);
    // r = S + N k and m2 = S + N.
    double sig = std::clamp((r - m2 * k) / (1.0 - k), 0.0, m2);
    // Those powers take a pulse whose amplitude moves (a receiver's AGC
    // pulling a tone down once it has heard it, a level stepping inside
    // the pulse) for one in noise: a step of 4 dB in the pulse read as a
    // noise 20 dB under it where there was none, and the noise taken off
    // every pixel's products (pixelSum) then moved the picture's colours
    // by 15 levels. The phase alone knows nothing of the amplitude: the
    // products at unit length scatter about the tone's turn by a variance
    // of (N / S) (1 - k), so their mean's length R gives N / S = 2 (1 - R)
    // / (1 - k) while the noise stands well under the tone. There the
    // smaller of the two ratios holds: the noise can only make the phase
    // scatter more, never less.
    const double coherence = track.phaseCoherence(a, b, lag);
    const double phaseRatio = 2.0 * (1.0 - coherence) / std::max(1.0 - k, 1e-3);
    if (phaseRatio < kPhaseRatioHolds && m2 > 0.0) {
        const double powerRatio = sig > 0.0 ? (m2 - sig) / sig : 1e12;
        if (powerRatio > kPowerOverPhase * phaseRatio)
            sig = m2 / (1.0 + phaseRatio);
    }
    UnitNoise& u = unitNoise_[static_cast<size_t>(next_)];
    u.signal = sig;
    // As it would be in the picture's first band.
    u.noise = (m2 - sig) / bands_.noisePowerAt(1.0, middle);
    double sum = 0.0;
    for (int i = 0; i <= next_; ++i)
        sum += unitNoise_[static_cast<size_t>(i)].noise;
    noisePower_ = sum / (next_ + 1);
}

double PictureReceiver::redrawSnr3k() {
    // Through a band that undoes a response measured from the header's
    // noise, the sync's ratio reads low: its noise's correlation comes from
    // that measured shape, and the shape's scatter of a dB or so leaves a
    // share of the pulse's own power counted as noise (through the peaked
    // receiver the sync read 26 dB at 40 dB and 16 dB at 20 dB, and Martin
    // M1's picture was drawn again over three samples where one serves).
    // The lines' levels see the response as the header's leader did, so
    // their level against the first units' scales the header's ratio, as
    // the band's following of the level does (bandSnrDue). The level a
    // tenth of the units lie under, not their median or mean: the picture's
    // error lies in its weaker lines, so a signal that drops by 10 dB halfway
    // keeps the lag its weaker half needs, and a fading one the lag of its
    // fades (on the lines' mean level, Martin M1 and Scottie S1 at 15 dB
    // with fades of 15 dB came out 2 dB under the sync's choice).
    if (timing_.responseUndone) {
        const int units = std::max(3, static_cast<int>(std::lround(1000.0 / mode_->unitMs)));
        constexpr double kWeakShare = 0.1;
        const double first = recentLevel(0, units), all = levelQuantile(0, next_, kWeakShare);
        if (first > 0.0 && all > 0.0)
            return timing_.snr * all / first;
    }
    std::vector<double> snr;
    for (int i = 0; i < std::min<int>(next_, static_cast<int>(unitNoise_.size())); ++i) {
        const UnitNoise& u = unitNoise_[static_cast<size_t>(i)];
        snr.push_back(u.noise > 0.0 ? u.signal / u.noise : 1e12);
    }
    if (snr.empty())
        return 1e12;
    const auto middle = snr.begin() + static_cast<std::ptrdiff_t>(snr.size() / 2);
    std::nth_element(snr.begin(), middle, snr.end());
    return *middle * timing_.band.noiseBandwidth / 3000.0;
}

double PictureReceiver::snr3k() const {
    double s = 0.0, n = 0.0;
    for (int i = 0; i < std::min<int>(next_, static_cast<int>(unitNoise_.size())); ++i)
        s += unitNoise_[static_cast<size_t>(i)].signal, n += unitNoise_[static_cast<size_t>(i)].noise;
    if (n <= 0.0)
        return 1e12;
    return s / n * timing_.band.noiseBandwidth / 3000.0;
}

std::optional<bool> PictureReceiver::syncContinuesAfter(const FrequencyTrack& track, double t) const {
    // Picture content never sits at the sync tone (black is 300 Hz above
    // it), so a pulse measured there is this picture's own.
    constexpr int kPulses = 2;
    constexpr double kToleranceHz = 100.0;
    const double length = mode_->syncMs() * samplesPerMs();
    if (!acquired_ || !(length > 0.0))
        return false;
    const double perUnit = tracker_.expectedEdge(1) - tracker_.expectedEdge(0);
    int unit = std::max(0, static_cast<int>(std::floor((t - tracker_.expectedEdge(0)) / perUnit)));
    while (tracker_.expectedEdge(unit) < t)
        ++unit;
    if (unit + kPulses > mode_->units ||
        static_cast<double>(track.end()) < tracker_.expectedEdge(unit + kPulses - 1) + length + 1.0)
        return std::nullopt;
    for (int k = 0; k < kPulses; ++k) {
        // The middle half of the pulse: clear of its edges however the time
        // base is off by a little.
        const double a = tracker_.expectedEdge(unit + k) + 0.25 * length;
        const double hz = track.hzOf(track.productSum(a, a + 0.5 * length, 1), 1);
        if (!(std::abs(hz - kSyncHz - timing_.freqOffsetHz) < kToleranceHz))
            return false;
    }
    return true;
}

double PictureReceiver::noiseFigure(int units) const {
    units = std::min<int>(units, static_cast<int>(unitNoise_.size()));
    if (units <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < units; ++i) {
        const UnitNoise& u = unitNoise_[static_cast<size_t>(i)];
        const double n3k = u.noise * 3000.0 / timing_.band.noiseBandwidth;
        // figure = N / (N + S / mid): 0 without noise, 0.5 at the middle
        // SNR, 1 without signal.
        const double f = n3k > 0.0 ? n3k / (n3k + u.signal / timing_.figureMidSnr) : 0.0;
        sum += f;
    }
    return sum / units;
}

} // namespace sstv
