#include "modem/Modulator.h"

#include "modem/ColourSpace.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace sstv {
namespace {

constexpr double kSamplesPerMs = kTxRate / 1000.0;
constexpr int kSineBits = 10;
constexpr int kSineSize = 1 << kSineBits;

// One period of a sine with a guard entry, for table lookup with linear
// interpolation (error below -100 dB, well under 16-bit resolution).
const std::array<float, kSineSize + 1>& sineTable() {
    static const std::array<float, kSineSize + 1> table = [] {
        std::array<float, kSineSize + 1> t{};
        for (int i = 0; i <= kSineSize; ++i)
            t[i] = static_cast<float>(std::sin(2.0 * M_PI * i / kSineSize));
        return t;
    }();
    return table;
}

// Writes tones and silence sample by sample. The phase is integrated from
// segment starts that may fall between samples: sample n carries the phase
// the continuous signal has at instant n.
class ToneWriter {
public:
    ToneWriter(int16_t* out, int64_t capacity) : out_(out), capacity_(capacity), sine_(sineTable()) {}

    void silenceUntil(double endX) {
        const int64_t end = std::min(capacity_, static_cast<int64_t>(std::ceil(endX)));
        for (; next_ < end; ++next_)
            out_[next_] = 0;
        segStart_ = endX;
    }

    void tone(double endX, double hz) {
        const double cyclesPerSample = hz / kTxRate;
        const int64_t end = std::min(capacity_, static_cast<int64_t>(std::ceil(endX)));
        for (; next_ < end; ++next_) {
            double ph = phase_ + cyclesPerSample * (static_cast<double>(next_) - segStart_);
            ph -= std::floor(ph);
            const double pos = ph * kSineSize;
            const int i = static_cast<int>(pos);
            const double frac = pos - i;
            const double s = sine_[i] + (sine_[i + 1] - sine_[i]) * frac;
            out_[next_] = static_cast<int16_t>(std::lround(Modulator::kAmplitude * s));
        }
        phase_ += cyclesPerSample * (endX - segStart_);
        phase_ -= std::floor(phase_);
        segStart_ = endX;
    }

    bool full() const { return next_ >= capacity_; }
    int64_t written() const { return next_; }

private:
    int16_t* out_;
    int64_t capacity_;
    const std::array<float, kSineSize + 1>& sine_;
    int64_t next_ = 0;
    double phase_ = 0.0;
    double segStart_ = 0.0;
};

double frequencyFor(double value) {
    return kBlackHz + std::clamp(value, 0.0, 255.0) * (kWhiteHz - kBlackHz) / 255.0;
}

void writeVis(ToneWriter& w, const ModeSpec& mode) {
    double x = static_cast<double>(kLeadInSamples);
    auto emit = [&](double ms, double hz) {
        x += ms * kSamplesPerMs;
        w.tone(x, hz);
    };
    emit(300.0, kLeaderHz);
    emit(10.0, kSyncHz);
    emit(300.0, kLeaderHz);
    emit(30.0, kSyncHz);
    int ones = 0;
    for (int bit = 0; bit < 7; ++bit) {
        const bool one = (mode.visCode >> bit) & 1;
        ones += one;
        emit(30.0, one ? kVisOneHz : kVisZeroHz);
    }
    const bool parity = mode.visOddParity ? (ones % 2 == 0) : (ones % 2 == 1);
    emit(30.0, parity ? kVisOneHz : kVisZeroHz);
    emit(30.0, kSyncHz);
}

// The channel values of one unit, taken from the picture rows it covers.
struct UnitValues {
    std::vector<double> ch[8];
    explicit UnitValues(int width) {
        for (auto& c : ch)
            c.assign(static_cast<size_t>(width), 0.0);
    }
    std::vector<double>& operator[](Channel c) { return ch[static_cast<int>(c)]; }
};

void fillUnit(UnitValues& v, const ModeSpec& mode, const BitmapView& pic, int unit) {
    auto rgbAt = [&](int x, int y) {
        const uint32_t p = pic.get(x, y);
        return Rgb{double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF)};
    };
    for (int x = 0; x < mode.width; ++x) {
        switch (mode.colour) {
        case ColourModel::Rgb: {
            const Rgb c = rgbAt(x, unit);
            v[Channel::R][x] = c.r, v[Channel::G][x] = c.g, v[Channel::B][x] = c.b;
            break;
        }
        case ColourModel::RgbDoubled: {
            // The one row sent stands for two shown rows: send their mean.
            const Rgb a = rgbAt(x, 2 * unit), b = rgbAt(x, 2 * unit + 1);
            v[Channel::R][x] = (a.r + b.r) / 2, v[Channel::G][x] = (a.g + b.g) / 2;
            v[Channel::B][x] = (a.b + b.b) / 2;
            break;
        }
        case ColourModel::YCrCb: {
            const Rgb c = rgbAt(x, unit);
            const Ycc y = rgbToYcc(c.r, c.g, c.b);
            v[Channel::Y0][x] = y.y, v[Channel::Cr][x] = y.cr, v[Channel::Cb][x] = y.cb;
            break;
        }
        case ColourModel::YCrCbPair: {
            const Rgb a = rgbAt(x, 2 * unit), b = rgbAt(x, 2 * unit + 1);
            const Ycc ya = rgbToYcc(a.r, a.g, a.b), yb = rgbToYcc(b.r, b.g, b.b);
            v[Channel::Y0][x] = ya.y, v[Channel::Y1][x] = yb.y;
            v[Channel::Cr][x] = (ya.cr + yb.cr) / 2, v[Channel::Cb][x] = (ya.cb + yb.cb) / 2;
            break;
        }
        case ColourModel::Grey: {
            const Rgb c = rgbAt(x, unit);
            v[Channel::Y0][x] = 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
            break;
        }
        }
    }
}

} // namespace

double sanitisePauseSeconds(double pauseSeconds) {
    if (!(pauseSeconds > 0.0))
        return 0.0;
    return std::min(pauseSeconds, 60.0);
}

int64_t Modulator::pictureEndSample(const ModeSpec& mode) {
    return kLeadInSamples + kVisSamples + std::llround(mode.pictureMs() * kSamplesPerMs);
}

int64_t Modulator::totalSamples(const ModeSpec& mode, double pauseSeconds) {
    return pictureEndSample(mode) + std::llround(sanitisePauseSeconds(pauseSeconds) * kTxRate);
}

int64_t Modulator::render(const ModeSpec& mode, const BitmapView& picture, double pauseSeconds, int16_t* out,
                          int64_t capacity) {
    if (out == nullptr || capacity <= 0)
        return 0;
    ToneWriter w(out, capacity);
    w.silenceUntil(static_cast<double>(kLeadInSamples));
    writeVis(w, mode);

    const double pictureStart = static_cast<double>(kLeadInSamples + kVisSamples);
    auto at = [&](double ms) { return pictureStart + ms * kSamplesPerMs; };
    if (mode.leadSyncMs > 0.0)
        w.tone(at(mode.leadSyncMs), kSyncHz);

    UnitValues values(mode.width);
    for (int unit = 0; unit < mode.units && !w.full(); ++unit) {
        fillUnit(values, mode, picture, unit);
        double segMs = mode.leadSyncMs + unit * mode.unitMs;
        for (const Segment& s : mode.segments) {
            if (s.channel == Channel::None) {
                w.tone(at(segMs + s.ms), s.toneHz);
            } else {
                const std::vector<double>& row = values[s.channel];
                const double pixelMs = s.ms / mode.width;
                for (int x = 0; x < mode.width; ++x)
                    w.tone(at(segMs + (x + 1) * pixelMs), frequencyFor(row[x]));
            }
            segMs += s.ms;
        }
    }
    // The picture ends at the rounded sample count; a last sample that rounds
    // up keeps the final tone.
    const double endX = static_cast<double>(pictureEndSample(mode));
    if (endX > at(mode.pictureMs()))
        w.tone(endX, kBlackHz);
    w.silenceUntil(static_cast<double>(totalSamples(mode, pauseSeconds)));
    return w.written();
}

} // namespace sstv
