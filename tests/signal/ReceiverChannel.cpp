#include "signal/ReceiverChannel.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <random>

namespace sstv::test {
namespace {

constexpr double kBandLow = 300.0, kBandHigh = 2700.0;

double besselI0(double x) {
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 50; ++k) {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
    }
    return sum;
}

double clockRatio(const ChannelOptions& c) {
    return (1.0 + c.receiverPpm * 1e-6) / (1.0 + c.senderPpm * 1e-6);
}

// Band-limited resampling by a windowed sinc (Kaiser, 16 zero crossings a
// side), centred on each output instant so it adds no delay. The kernel is
// tabulated finely and read with linear interpolation.
std::vector<double> resample(const std::vector<int16_t>& in, int inputRate, const ChannelOptions& c) {
    const double outPerIn = static_cast<double>(c.rate) / inputRate * clockRatio(c);
    if (outPerIn == 1.0)
        return std::vector<double>(in.begin(), in.end());
    const double step = 1.0 / outPerIn; // input samples per output sample
    const double scale = std::min(1.0, outPerIn);
    const double cutoff = 0.45 * scale; // cycles per input sample
    const double half = 16.0 / scale;   // kernel half-width in input samples
    constexpr int kPerSample = 512;
    const int tableHalf = static_cast<int>(std::ceil(half * kPerSample));
    std::vector<double> table(static_cast<size_t>(tableHalf + 2), 0.0);
    const double beta = 8.0, i0b = besselI0(beta);
    for (int i = 0; i <= tableHalf; ++i) {
        const double d = static_cast<double>(i) / kPerSample;
        const double r = d / half;
        const double w = r >= 1.0 ? 0.0 : besselI0(beta * std::sqrt(1.0 - r * r)) / i0b;
        const double x = 2.0 * cutoff * d;
        table[static_cast<size_t>(i)] = 2.0 * cutoff * w * (x == 0.0 ? 1.0 : std::sin(M_PI * x) / (M_PI * x));
    }
    auto kernel = [&](double d) {
        const double p = std::fabs(d) * kPerSample;
        const auto i = static_cast<size_t>(p);
        if (i >= static_cast<size_t>(tableHalf))
            return 0.0;
        const double f = p - static_cast<double>(i);
        return table[i] + f * (table[i + 1] - table[i]);
    };
    const auto n = static_cast<int64_t>(in.size());
    const auto count = static_cast<size_t>(std::floor(static_cast<double>(n - 1) / step)) + 1;
    std::vector<double> out(count, 0.0);
    const auto reach = static_cast<int64_t>(std::ceil(half));
    for (size_t k = 0; k < count; ++k) {
        const double pos = static_cast<double>(k) * step;
        const auto centre = static_cast<int64_t>(std::floor(pos));
        double sum = 0.0;
        for (int64_t i = std::max<int64_t>(0, centre - reach); i <= std::min(n - 1, centre + reach); ++i)
            sum += in[static_cast<size_t>(i)] * kernel(pos - static_cast<double>(i));
        out[k] = sum;
    }
    return out;
}

// The power of the transmission itself: the mean square between the first
// and the last sample that reach half the peak (the silence around it left
// out).
double signalPower(const std::vector<double>& x) {
    double peak = 0.0;
    for (const double v : x)
        peak = std::max(peak, std::fabs(v));
    if (peak == 0.0)
        return 0.0;
    auto loud = [&](double v) { return std::fabs(v) >= 0.5 * peak; };
    const auto first = std::find_if(x.begin(), x.end(), loud);
    const auto last = std::find_if(x.rbegin(), x.rend(), loud).base();
    double sq = 0.0;
    for (auto it = first; it != last; ++it)
        sq += *it * *it;
    return sq / static_cast<double>(std::max<std::ptrdiff_t>(1, last - first));
}

// A second-order section (direct form II transposed).
struct Biquad {
    double b0, b1, b2, a1, a2;
    double s1 = 0.0, s2 = 0.0;
    double run(double x) {
        const double y = b0 * x + s1;
        s1 = b1 * x - a1 * y + s2;
        s2 = b2 * x - a2 * y;
        return y;
    }
    std::complex<double> response(double hz, double rate) const {
        const std::complex<double> z1 = std::polar(1.0, -2.0 * M_PI * hz / rate), z2 = z1 * z1;
        return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
    }
};

Biquad section(bool highPass, double hz, double q, double rate) {
    const double w = 2.0 * M_PI * hz / rate, cw = std::cos(w), alpha = std::sin(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    const double b1 = highPass ? -(1.0 + cw) : 1.0 - cw;
    const double b0 = highPass ? (1.0 + cw) / 2.0 : (1.0 - cw) / 2.0;
    return {b0 / a0, b1 / a0, b0 / a0, -2.0 * cw / a0, (1.0 - alpha) / a0};
}

// The receiver's band filter, for its noise and, with filterSignal, for the
// signal as well: Butterworth, sixth order above 270 Hz and twelfth order
// below 2,750 Hz, so the band is flat within 300-2700 Hz to a dB or two at
// its very edges, and steep outside.
std::vector<Biquad> receiverFilter(double rate) {
    std::vector<Biquad> f;
    auto butterworth = [&](bool highPass, double hz, int order) {
        for (int k = 1; k <= order / 2; ++k)
            f.push_back(
                section(highPass, hz, 1.0 / (2.0 * std::cos((2 * k - 1) * M_PI / (2.0 * order))), rate));
    };
    butterworth(true, 270.0, 6);
    butterworth(false, 2750.0, 12);
    return f;
}

// Band-limited noise whose power within 300-2700 Hz is `power`.
std::vector<double> bandNoise(size_t count, double power, const ChannelOptions& c) {
    std::vector<Biquad> filter = receiverFilter(c.rate);
    // White noise of unit variance spreads its power evenly over 0 .. rate / 2.
    double inBand = 0.0;
    constexpr int kSteps = 2400;
    for (int i = 0; i < kSteps; ++i) {
        const double hz = kBandLow + (kBandHigh - kBandLow) * (i + 0.5) / kSteps;
        double g = 1.0;
        for (const Biquad& b : filter)
            g *= std::norm(b.response(hz, c.rate));
        inBand += g * (kBandHigh - kBandLow) / kSteps;
    }
    inBand /= c.rate / 2.0;
    const double gain = std::sqrt(power / inBand);
    std::mt19937 rng(c.seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::vector<double> out(count);
    for (double& v : out) {
        double x = normal(rng);
        for (Biquad& b : filter)
            x = b.run(x);
        v = gain * x;
    }
    return out;
}

// The peaked response for a 22 dB peak: dB at each frequency, linear
// between and flat beyond the ends.
double peakShapeDb(double hz) {
    struct Point {
        double hz, db;
    };
    static constexpr Point kPoints[] = {{1100.0, -26.0}, {1200.0, -20.0}, {1300.0, -15.0},
                                        {1900.0, 0.0},    {2125.0, -22.0}};
    if (hz <= kPoints[0].hz)
        return kPoints[0].db;
    for (size_t i = 1; i < std::size(kPoints); ++i)
        if (hz <= kPoints[i].hz) {
            const Point& a = kPoints[i - 1];
            const Point& b = kPoints[i];
            return a.db + (b.db - a.db) * (hz - a.hz) / (b.hz - a.hz);
        }
    return kPoints[std::size(kPoints) - 1].db;
}

// A response given point by point, linear between and flat beyond the ends.
double pointsDb(double hz, const std::vector<std::pair<double, double>>& points) {
    if (points.empty())
        return 0.0;
    if (hz <= points.front().first)
        return points.front().second;
    for (size_t i = 1; i < points.size(); ++i)
        if (hz <= points[i].first) {
            const auto& [ah, ad] = points[i - 1];
            const auto& [bh, bd] = points[i];
            return ad + (bd - ad) * (hz - ah) / (bh - ah);
        }
    return points.back().second;
}

// The receiver's audio response in dB at `hz`: the tilt, the fall towards
// the low tones, the peak, the shelf above 2000 Hz and the points given.
double responseDb(double hz, const ChannelOptions& c) {
    const double f = std::clamp(hz, kBandLow, kBandHigh);
    const double below = 1900.0 - std::clamp(f, 1100.0, 1900.0);
    return c.tiltDb * (f - 1900.0) / 1200.0 - c.lowFallDb * below / 700.0 + c.peakDb / 22.0 * peakShapeDb(f) +
           (f > 2000.0 ? c.highShelfDb : 0.0) + pointsDb(f, c.responsePoints);
}

// The audio response as a zero-phase FIR: the impulse response of the gain
// curve, windowed to about 10 ms; taps 0 .. half (the others mirror them).
std::vector<double> responseTaps(const ChannelOptions& c) {
    const double rate = c.rate;
    const int half = static_cast<int>(rate / 200.0);
    auto gainAt = [&](double hz) { return std::pow(10.0, responseDb(hz, c) / 20.0); };
    std::vector<double> h(static_cast<size_t>(half + 1), 0.0);
    constexpr double kGridHz = 2.0;
    for (int n = 0; n <= half; ++n) {
        double sum = 0.0;
        for (double hz = kGridHz / 2.0; hz < rate / 2.0; hz += kGridHz)
            sum += gainAt(hz) * std::cos(2.0 * M_PI * hz * n / rate) * kGridHz;
        const double window = 0.5 + 0.5 * std::cos(M_PI * n / (half + 1));
        h[static_cast<size_t>(n)] = 2.0 * sum / rate * window;
    }
    return h;
}

void shapeResponse(std::vector<double>& x, const ChannelOptions& c) {
    const std::vector<double> h = responseTaps(c);
    const int half = static_cast<int>(h.size()) - 1;
    const std::vector<double> in = x;
    const auto n = static_cast<int64_t>(in.size());
    for (int64_t i = 0; i < n; ++i) {
        double sum = h[0] * in[static_cast<size_t>(i)];
        for (int k = 1; k <= half; ++k) {
            const double a = i - k >= 0 ? in[static_cast<size_t>(i - k)] : 0.0;
            const double b = i + k < n ? in[static_cast<size_t>(i + k)] : 0.0;
            sum += h[static_cast<size_t>(k)] * (a + b);
        }
        x[static_cast<size_t>(i)] = sum;
    }
}

// H(x), the quadrature part of x's analytic signal x + j H(x), from a
// Hilbert transformer (a windowed ideal one, centred, about 10 ms long).
std::vector<double> quadrature(const std::vector<double>& in, int rate) {
    const int half = static_cast<int>(rate / 100.0) | 1;
    std::vector<double> h(static_cast<size_t>(half + 1), 0.0);
    for (int n = 1; n <= half; n += 2) {
        const double window =
            0.42 + 0.5 * std::cos(M_PI * n / (half + 1)) + 0.08 * std::cos(2.0 * M_PI * n / (half + 1));
        h[static_cast<size_t>(n)] = 2.0 / (M_PI * n) * window;
    }
    const auto count = static_cast<int64_t>(in.size());
    std::vector<double> q(in.size(), 0.0);
    for (int64_t i = 0; i < count; ++i) {
        double sum = 0.0;
        for (int k = 1; k <= half; k += 2) {
            const double before = i - k >= 0 ? in[static_cast<size_t>(i - k)] : 0.0;
            const double after = i + k < count ? in[static_cast<size_t>(i + k)] : 0.0;
            sum += h[static_cast<size_t>(k)] * (before - after);
        }
        q[static_cast<size_t>(i)] = sum;
    }
    return q;
}

// The receiver tuned `tuningHz` off: every tone of x moves by that much. The
// analytic signal turned by the offset; its real part.
void retune(std::vector<double>& x, const ChannelOptions& c) {
    const std::vector<double> q = quadrature(x, c.rate);
    for (size_t i = 0; i < x.size(); ++i) {
        const double turn = 2.0 * M_PI * c.tuningHz * static_cast<double>(i) / c.rate;
        x[i] = x[i] * std::cos(turn) - q[i] * std::sin(turn);
    }
}

} // namespace

std::vector<double> responseGainDb(const std::vector<double>& hz, const ChannelOptions& channel) {
    const std::vector<double> h = responseTaps(channel);
    std::vector<double> db;
    for (const double f : hz) {
        double gain = h[0];
        for (size_t n = 1; n < h.size(); ++n)
            gain += 2.0 * h[n] * std::cos(2.0 * M_PI * f * static_cast<double>(n) / channel.rate);
        db.push_back(20.0 * std::log10(std::fabs(gain)));
    }
    return db;
}

double channelSampleOf(double seconds, const ChannelOptions& channel) {
    return seconds * channel.rate * clockRatio(channel);
}

namespace {

// The AGC's gain for each sample of x (the signal as sent, before any
// noise): restored at each step of its frequency, then falling by droopDb
// over 100 ms. The frequency is read from the analytic signal (the Hilbert
// transformer of retune()) over 1 ms centred on each sample, so the gain
// comes back at the step itself, not a window after it; where the signal is
// silent nothing steps.
std::vector<double> droopGain(const std::vector<double>& x, const ChannelOptions& c) {
    constexpr double kStepHz = 60.0, kDroopSeconds = 0.1;
    const std::vector<double> q = quadrature(x, c.rate);
    double peak = 0.0;
    for (const double v : x)
        peak = std::max(peak, std::fabs(v));
    const size_t window = std::max<size_t>(2, static_cast<size_t>(c.rate / 1000.0));
    // The lag products, summed over the window that ends at each sample.
    std::vector<std::complex<double>> ending(x.size());
    std::complex<double> sum;
    for (size_t k = 1; k < x.size(); ++k) {
        const std::complex<double> z(x[k], q[k]), before(x[k - 1], q[k - 1]);
        const std::complex<double> p = z * std::conj(before);
        sum += p;
        if (k >= window) {
            const size_t old = k - window;
            if (old >= 1)
                sum -= std::complex<double>(x[old], q[old]) * std::conj(std::complex<double>(x[old - 1], q[old - 1]));
        }
        ending[k] = sum;
    }
    std::vector<double> gain(x.size(), 1.0);
    double held = std::nan(""), since = 0.0;
    for (size_t k = 0; k < x.size(); ++k) {
        const size_t end = k + window / 2;
        const bool heard = std::abs(std::complex<double>(x[k], q[k])) > 0.1 * peak;
        if (heard && k >= window / 2 && end < x.size()) {
            const double hz = std::arg(ending[end]) * c.rate / (2.0 * M_PI);
            if (std::isnan(held) || std::fabs(hz - held) >= kStepHz)
                held = hz, since = 0.0;
        }
        gain[k] = std::pow(10.0, -c.droopDb * std::min(since / kDroopSeconds, 1.0) / 20.0);
        since += 1.0 / c.rate;
    }
    return gain;
}

// Steps 3 to 6 on x, already at the output's scale (a signal of power
// `power` there); `droop` is the AGC's gain per sample (empty: none).
std::vector<int16_t> receiverSide(std::vector<double> x, double power, const ChannelOptions& c,
                                  const std::vector<double>& droop = {}) {
    if (c.filterSignal) {
        std::vector<Biquad> filter = receiverFilter(c.rate);
        for (double& v : x)
            for (Biquad& b : filter)
                v = b.run(v);
    }
    if (!std::isnan(c.snrDb)) {
        const std::vector<double> noise = bandNoise(x.size(), power / std::pow(10.0, c.snrDb / 10.0), c);
        for (size_t k = 0; k < x.size(); ++k)
            x[k] += noise[k];
    }
    if (c.carrierHz > 0.0) {
        const double a = std::sqrt(2.0 * power * std::pow(10.0, c.carrierDb / 10.0));
        for (size_t k = 0; k < x.size(); ++k) {
            const double t = static_cast<double>(k) / c.rate;
            x[k] += a * std::cos(2.0 * M_PI * (c.carrierHz + 0.5 * c.carrierDriftHzPerS * t) * t + 0.7);
        }
    }
    if (c.tiltDb != 0.0 || c.lowFallDb != 0.0 || c.peakDb != 0.0 || c.highShelfDb != 0.0 ||
        !c.responsePoints.empty())
        shapeResponse(x, c);
    if (!droop.empty())
        for (size_t k = 0; k < x.size() && k < droop.size(); ++k)
            x[k] *= droop[k];
    std::vector<int16_t> out(x.size());
    for (size_t k = 0; k < x.size(); ++k)
        out[k] = static_cast<int16_t>(std::clamp(std::lround(x[k]), -32768L, 32767L));
    return out;
}

// The power of a signal whose amplitude is `level` of full scale.
double levelPower(const ChannelOptions& c) {
    const double a = c.level * 32767.0;
    return a * a / 2.0;
}

} // namespace

std::vector<int16_t> receive(const std::vector<int16_t>& input, int inputRate, const ChannelOptions& c) {
    std::vector<double> x = resample(input, inputRate, c);
    if (c.tuningHz != 0.0)
        retune(x, c);
    const double measured = signalPower(x);
    if (measured <= 0.0)
        return std::vector<int16_t>(x.size(), 0);
    const double scale = std::sqrt(levelPower(c) / measured);
    const bool fading = c.fadeDepthDb != 0.0 || c.stepDb != 0.0;
    for (size_t k = 0; k < x.size(); ++k) {
        double gain = scale;
        if (fading) {
            const double t = static_cast<double>(k) / c.rate;
            double db =
                -c.fadeDepthDb * 0.5 * (1.0 + std::cos(2.0 * M_PI * c.fadeHz * (t - c.fadeDipSeconds)));
            if (t >= c.stepSeconds)
                db += c.stepDb;
            gain *= std::pow(10.0, db / 20.0);
        }
        x[k] *= gain;
    }
    const std::vector<double> droop = c.droopDb != 0.0 ? droopGain(x, c) : std::vector<double>{};
    return receiverSide(std::move(x), levelPower(c), c, droop);
}

std::vector<int16_t> receiverNoise(double seconds, const ChannelOptions& c) {
    return receiverSide(std::vector<double>(static_cast<size_t>(seconds * c.rate), 0.0), levelPower(c), c);
}

} // namespace sstv::test
