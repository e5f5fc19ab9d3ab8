/*
 * Produces a transmission as 16-bit samples in pieces of whatever size the caller asks for. The
 * constructor copies the needed rows and lays out the header tones; after that render() takes one
 * constant tone at a time from nextStretch(), which steps through lead-in, header, lead sync,
 * units and tail. At the start of a unit fillUnit() turns its rows into channel values, which are
 * then sent pixel by pixel. Position, phase and the current stretch persist between calls, so
 * successive calls continue one waveform and can only move forward.
 */
#include "modem/TransmissionRenderer.h"

#include "modem/ColourSpace.h"
#include "modem/Modulator.h"

#include <algorithm>
#include <cmath>

namespace sstv {
namespace {

constexpr int kSineSize = 1 << 10;

// One period of a sine with a guard entry, for table lookup with linear
// interpolation (error below -100 dB, well under 16-bit resolution).
const std::array<float, kSineSize + 1>& sineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        // The last index is included to fill the guard entry: interpolation from entry 1023 reads
        // entry 1024.
        for (int i = 0; i <= kSineSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * M_PI * i / kSineSize));
        return t;
    }();
    return table;
}

double frequencyFor(double value) {
    return kBlackHz + std::clamp(value, 0.0, 255.0) * (kWhiteHz - kBlackHz) / 255.0;
}

} // namespace

TransmissionRenderer::TransmissionRenderer(const ModeSpec& mode, const BitmapView& picture)
    : mode_(mode), total_(Modulator::pictureEndSample(mode)) {
    (void)sineTable(); // built here, never first on the sound thread

    // The rows the units read: two per unit for the modes that send a row
    // pair (or one row standing for two), one otherwise.
    const int rows = mode.units * mode.rowsPerUnit();
    pixels_.resize(static_cast<size_t>(mode.width) * static_cast<size_t>(rows));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < mode.width; ++x)
            pixels_[static_cast<size_t>(y) * static_cast<size_t>(mode.width) + static_cast<size_t>(x)] =
                picture.get(x, y);
    // The view borrows the storage of pixels_, so that vector must not be resized from here on.
    picture_ = BitmapView{reinterpret_cast<uint8_t*>(pixels_.data()), int64_t{mode.width} * 4, 4, rows};
    for (auto& channel : channels_)
        channel.assign(static_cast<size_t>(mode.width), 0.0);

    // The header: leader, break, leader, start bit, seven data bits, parity,
    // stop bit, as the modulator lays them out from the lead-in's end.
    double x = static_cast<double>(kLeadInSamples);
    // Each entry holds the absolute sample position where its tone ends, not a duration, and x
    // keeps its fraction. The thirteen tones last 910 ms together; at() starts the picture
    // kVisSamples after the lead-in, so the two lengths have to agree.
    size_t i = 0;
    auto emit = [&](double ms, double hz) {
        x += ms * kTxSamplesPerMs;
        header_[i++] = {x, hz};
    };
    emit(300.0, kLeaderHz);
    emit(10.0, kSyncHz);
    emit(300.0, kLeaderHz);
    emit(30.0, kSyncHz);
    int ones = 0;
    // Least significant bit first: a code of 44 goes out as 0, 0, 1, 1, 0, 1, 0 and leaves ones at
    // 3.
    for (int bit = 0; bit < 7; ++bit) {
        const bool one = (mode.visCode >> bit) & 1;
        ones += one;
        emit(30.0, one ? kVisOneHz : kVisZeroHz);
    }
    // The parity bit makes the total count of ones even, or odd where the mode asks for it: with
    // three ones, even parity sends 1 and odd parity sends 0.
    const bool parity = mode.visOddParity ? (ones % 2 == 0) : (ones % 2 == 1);
    emit(30.0, parity ? kVisOneHz : kVisZeroHz);
    emit(30.0, kSyncHz);
}

// Positions are computed from the picture's start and left unrounded, so fractions of a sample do
// not add up over the lines.
double TransmissionRenderer::at(double pictureMs) const {
    return static_cast<double>(kLeadInSamples + kVisSamples) + pictureMs * kTxSamplesPerMs;
}

// Overwrites the channels that the colour model uses, for one unit only; the values must last
// until the unit's final pixel has been sent.
void TransmissionRenderer::fillUnit(int unit) {
    auto rgbAt = [&](int x, int y) {
        const uint32_t p = picture_.get(x, y);
        return Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
    };
    auto ch = [&](Channel c) -> std::vector<double>& { return channels_[static_cast<int>(c)]; };
    for (int x = 0; x < mode_.width; ++x) {
        switch (mode_.colour) {
        case ColourModel::Rgb: {
            const Rgb c = rgbAt(x, unit);
            ch(Channel::R)[x] = c.r, ch(Channel::G)[x] = c.g, ch(Channel::B)[x] = c.b;
            break;
        }
        case ColourModel::RgbDoubled: {
            const Rgb a = rgbAt(x, 2 * unit), b = rgbAt(x, 2 * unit + 1);
            ch(Channel::R)[x] = (a.r + b.r) / 2, ch(Channel::G)[x] = (a.g + b.g) / 2;
            ch(Channel::B)[x] = (a.b + b.b) / 2;
            break;
        }
        case ColourModel::YCrCb: {
            const Rgb c = rgbAt(x, unit);
            const Ycc y = rgbToYcc(c.r, c.g, c.b);
            ch(Channel::Y0)[x] = y.y, ch(Channel::Cr)[x] = y.cr, ch(Channel::Cb)[x] = y.cb;
            break;
        }
        // Each row keeps its own luminance while the pair shares averaged colour differences: unit
        // 3 reads rows 6 and 7.
        case ColourModel::YCrCbPair: {
            const Rgb a = rgbAt(x, 2 * unit), b = rgbAt(x, 2 * unit + 1);
            const Ycc ya = rgbToYcc(a.r, a.g, a.b), yb = rgbToYcc(b.r, b.g, b.b);
            ch(Channel::Y0)[x] = ya.y, ch(Channel::Y1)[x] = yb.y;
            ch(Channel::Cr)[x] = (ya.cr + yb.cr) / 2, ch(Channel::Cb)[x] = (ya.cb + yb.cb) / 2;
            break;
        }
        case ColourModel::Grey: {
            const Rgb c = rgbAt(x, unit);
            ch(Channel::Y0)[x] = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            break;
        }
        }
    }
}

// Sets the end and frequency of the next stretch, a frequency of 0 meaning silence. A stage with
// nothing to send goes round the loop to its successor, so false comes back only once everything
// is done.
bool TransmissionRenderer::nextStretch() {
    for (;;) {
        switch (stage_) {
        case Stage::LeadIn:
            stage_ = Stage::Header;
            stretchEnd_ = static_cast<double>(kLeadInSamples), stretchHz_ = 0.0;
            return true;
        case Stage::Header:
            if (headerIndex_ < header_.size()) {
                stretchEnd_ = header_[headerIndex_].first, stretchHz_ = header_[headerIndex_].second;
                ++headerIndex_;
                return true;
            }
            stage_ = Stage::LeadSync;
            break;
        case Stage::LeadSync:
            stage_ = Stage::Units;
            if (mode_.leadSyncMs > 0.0) {
                stretchEnd_ = at(mode_.leadSyncMs), stretchHz_ = kSyncHz;
                return true;
            }
            break;
        case Stage::Units: {
            if (unit_ >= mode_.units) {
                stage_ = Stage::Tail;
                break;
            }
            if (segment_ == 0 && pixel_ == 0) {
                fillUnit(unit_);
                // Worked out afresh from the unit's index, so rounding in the additions over its
                // segments is not carried into the next unit.
                segmentMs_ = mode_.leadSyncMs + unit_ * mode_.unitMs;
            }
            const Segment& s = mode_.segments[segment_];
            if (s.channel == Channel::None) {
                stretchEnd_ = at(segmentMs_ + s.ms), stretchHz_ = s.toneHz;
            } else {
                const double pixelMs = s.ms / mode_.width;
                stretchEnd_ = at(segmentMs_ + (pixel_ + 1) * pixelMs);
                stretchHz_ =
                    frequencyFor(channels_[static_cast<int>(s.channel)][static_cast<size_t>(pixel_)]);
                // The last pixel falls through to the segment change below; its stretch is already
                // set, so it is still returned.
                if (++pixel_ < mode_.width)
                    return true;
            }
            // The segment is complete: on to the next, or the next unit.
            pixel_ = 0;
            segmentMs_ += s.ms;
            if (++segment_ == mode_.segments.size()) {
                segment_ = 0;
                ++unit_;
            }
            return true;
        }
        case Stage::Tail: {
            // The picture ends at the rounded sample count; a last sample
            // that rounds up keeps the final tone.
            stage_ = Stage::Done;
            const double endX = static_cast<double>(total_);
            if (endX > at(mode_.pictureMs())) {
                stretchEnd_ = endX, stretchHz_ = kBlackHz;
                return true;
            }
            break;
        }
        case Stage::Done:
            return false;
        }
    }
}

// Returns the samples written, fewer than n only when the transmission ends. A stretch cut off by
// a full buffer stays current and is resumed by the next call.
size_t TransmissionRenderer::render(int16_t* out, size_t n) {
    const std::array<float, kSineSize + 1>& sine = sineTable();
    size_t written = 0;
    while (written < n && next_ < total_) {
        if (!haveStretch_) {
            if (!nextStretch())
                break;
            haveStretch_ = true;
        }
        // A stretch owns the whole sample positions before its end: one ending at 100.25 includes
        // sample 100. One from 100.25 to 100.75 owns none, yet still advances the phase below.
        const auto stretchEndSample = static_cast<int64_t>(std::ceil(stretchEnd_));
        const int64_t end = std::min({total_, stretchEndSample, next_ + static_cast<int64_t>(n - written)});
        if (stretchHz_ > 0.0) {
            const double cyclesPerSample = stretchHz_ / kTxRate;
            for (; next_ < end; ++next_) {
                // Measured from the stretch's fractional start, so after a change at 100.25 sample
                // 101 is already 0.75 samples into the new tone.
                double ph = phase_ + cyclesPerSample * (static_cast<double>(next_) - stretchStart_);
                ph -= std::floor(ph);
                const double pos = ph * kSineSize;
                const int i = static_cast<int>(pos);
                const double frac = pos - i;
                const double s = sine[i] + (sine[i + 1] - sine[i]) * frac;
                out[written++] = static_cast<int16_t>(std::lround(Modulator::kAmplitude * s));
            }
        } else {
            for (; next_ < end; ++next_)
                out[written++] = 0;
        }
        if (next_ >= stretchEndSample) {
            // The stretch is over: the phase runs on to its exact end, which
            // may fall between two samples.
            if (stretchHz_ > 0.0) {
                phase_ += stretchHz_ / kTxRate * (stretchEnd_ - stretchStart_);
                // Only the fraction of a turn matters; dropping whole turns keeps the phase
                // precise over a long transmission.
                phase_ -= std::floor(phase_);
            }
            stretchStart_ = stretchEnd_;
            haveStretch_ = false;
        }
    }
    return written;
}

} // namespace sstv
