/*
 * Draws a synthetic picture, turns it into audio, decodes audio back into a picture and scores the
 * result in dB. A test typically sends the chart through the modulator and the streaming decoder,
 * then compares the decoded bitmap with the chart or with the chart reduced to what the mode can
 * carry. The pictures share one fixed-size bitmap with a stride of kBitmapWidth, whatever the
 * mode's size, so pixel indexes use that stride and comparisons cover only the mode's top-left
 * area.
 */
#include "modem_test_support.h"

#include "modem/ColourSpace.h"
#include "modem/Modulator.h"

#include <algorithm>
#include <cmath>

namespace sstv::test {
namespace {

// Rises from 0 at e0 to 1 at e1 with zero slope at both ends; halfway, t = 0.5 gives 0.25 x 2 =
// 0.5. The edges must differ, as their distance is the divisor.
double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

} // namespace

// The size must fit the bitmap, since pixels are written unchecked. Those outside width x height
// keep Picture's opaque black.
Picture makeTestChart(int width, int height) {
    Picture p;
    const double soft = 3.0; // edge width in pixels
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            // A swing of 90 about 128 stays within 38 to 218, so the gradients never clip.
            double r = 128 + 90 * std::sin(2 * M_PI * (1.3 * u + 0.4 * v));
            double g = 128 + 90 * std::sin(2 * M_PI * (0.5 * u - 1.1 * v) + 1.0);
            double b = 128 + 90 * std::cos(2 * M_PI * (0.8 * u * v + 0.3 * u));
            // A soft disc.
            const double dx = (x - 0.3 * width), dy = (y - 0.4 * height);
            const double d = std::sqrt(dx * dx + dy * dy);
            // The weight is 1 inside the disc and 0 outside. At height 256 the radius is 38.4, so
            // it falls from 1 to 0 between 35.4 and 41.4 pixels from the centre.
            const double disc = 1.0 - smoothstep(0.15 * height - soft, 0.15 * height + soft, d);
            r = r * (1 - disc) + 240 * disc, g = g * (1 - disc) + 200 * disc, b = b * (1 - disc) + 40 * disc;
            // A soft dark rectangle.
            const double rx = smoothstep(0.55 * width - soft, 0.55 * width + soft, x) *
                              (1 - smoothstep(0.8 * width - soft, 0.8 * width + soft, x));
            const double ry = smoothstep(0.2 * height - soft, 0.2 * height + soft, y) *
                              (1 - smoothstep(0.5 * height - soft, 0.5 * height + soft, y));
            const double rect = rx * ry;
            r = r * (1 - rect) + 30 * rect, g = g * (1 - rect) + 60 * rect, b = b * (1 - rect) + 110 * rect;
            // A grey ramp along the bottom.
            if (v > 0.85) {
                // Drawn last, the ramp replaces whatever lies beneath it instead of blending.
                const double grey = 255.0 * u;
                r = g = b = grey;
            }
            auto c = [](double vv) { return static_cast<uint32_t>(std::lround(std::clamp(vv, 0.0, 255.0))); };
            p.pixels[static_cast<size_t>(y) * kBitmapWidth + x] =
                0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
        }
    }
    return p;
}

Picture modeView(const ModeSpec& mode, const Picture& picture) {
    // Averages read from `picture`, never from `out`: the second row of a pair would otherwise mix
    // in a first row already averaged.
    Picture out = picture;
    auto chan = [](uint32_t p, int s) { return double((p >> s) & 0xFF); };
    auto pack = [](double r, double g, double b) {
        auto c = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 255.0))); };
        return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
    };
    for (int y = 0; y < mode.height; ++y) {
        for (int x = 0; x < mode.width; ++x) {
            const uint32_t p = picture.at(x, y);
            // Flipping the lowest bit gives the other row of the pair: 4 and 5 find each other.
            // Paired modes therefore need an even height.
            const uint32_t q = picture.at(x, y ^ 1);
            uint32_t& o = out.pixels[static_cast<size_t>(y) * kBitmapWidth + x];
            switch (mode.colour) {
            case ColourModel::Grey: {
                const double l = 0.299 * chan(p, 16) + 0.587 * chan(p, 8) + 0.114 * chan(p, 0);
                o = pack(l, l, l);
                break;
            }
            case ColourModel::RgbDoubled:
                o = pack((chan(p, 16) + chan(q, 16)) / 2, (chan(p, 8) + chan(q, 8)) / 2,
                         (chan(p, 0) + chan(q, 0)) / 2);
                break;
            case ColourModel::YCrCbPair: {
                const Ycc a = rgbToYcc(chan(p, 16), chan(p, 8), chan(p, 0));
                const Ycc b = rgbToYcc(chan(q, 16), chan(q, 8), chan(q, 0));
                // Each row keeps its own luma and only chroma is averaged. The values stay in
                // double until pack() rounds them once.
                const Rgb c = yccToRgb(a.y, (a.cr + b.cr) / 2, (a.cb + b.cb) / 2);
                o = pack(c.r, c.g, c.b);
                break;
            }
            default:
                break;
            }
        }
    }
    return out;
}

double psnr(const Picture& a, const Picture& b, int width, int height) {
    return rowsPsnr(a, b, width, 0, height);
}

double channelMean(const Picture& p, const ModeSpec& mode, int shift) {
    double sum = 0.0;
    int n = 0;
    for (int y = 8; y < mode.height - 8; ++y)
        for (int x = 8; x < mode.width - 8; ++x, ++n)
            sum += (p.at(x, y) >> shift) & 0xFF;
    // A picture of 16 pixels or fewer either way has nothing inside the margin, and gives 0
    // instead of a division by zero.
    return n > 0 ? sum / n : 0.0;
}

double rowsPsnr(const Picture& a, const Picture& b, int width, int y0, int y1) {
    double sq = 0.0;
    for (int y = y0; y < y1; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = a.at(x, y), q = b.at(x, y);
            for (int s = 0; s < 24; s += 8) {
                const double d = double((p >> s) & 0xFF) - double((q >> s) & 0xFF);
                sq += d * d;
            }
        }
    }
    const double mse = sq / (3.0 * width * (y1 - y0));
    // Identical pictures would give infinity, so 99 stands in. An error of one level in every
    // channel gives an mse of 1, or 48.13 dB. The row range and width must not be empty, as they
    // form the divisor.
    return mse <= 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

DecodeResult decodeSamples(const std::vector<int16_t>& samples, int rate, size_t block, int startKind,
                           int startMode) {
    DecodeResult r;
    DecoderStateMachine dec;
    BitmapView view = r.picture.view();
    dec.newStream(rate, view);
    // The state is sampled between decoder calls, so one entered and left within a single block is
    // not recorded; a smaller `block` sees more. A state that returns after another is listed
    // again.
    auto note = [&] {
        const uint32_t s = dec.status().state;
        if (r.states.empty() || r.states.back() != s)
            r.states.push_back(s);
    };
    note();
    if (startKind == 1) {
        dec.changeMode(startMode);
        dec.startManual(startMode);
        note();
    }
    // The last block may be short: 10,000 samples go in as 4,096, 4,096 and 1,808. `block` must
    // not be 0, or the loop would never advance.
    for (size_t i = 0; i < samples.size(); i += block) {
        dec.process(samples.data() + i, std::min(block, samples.size() - i), view);
        note();
    }
    // The end of input can still change the picture or state, so the final status is read only
    // after it.
    dec.endOfInput(view);
    note();
    r.status = dec.status();
    return r;
}

std::vector<int16_t> renderWithModulator(const ModeSpec& mode, Picture& picture, double pauseSeconds) {
    std::vector<int16_t> out(static_cast<size_t>(Modulator::totalSamples(mode, pauseSeconds)));
    const int64_t n =
        Modulator::render(mode, picture.view(), pauseSeconds, out.data(), static_cast<int64_t>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

} // namespace sstv::test
