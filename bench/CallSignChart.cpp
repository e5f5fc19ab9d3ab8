/*
 * Draws rows of generated call signs at several letter sizes and measures how much of their
 * contrast a received copy keeps. The chart records each row's box and cap height, and the
 * measurement uses those boxes to find its pixels, with the sent picture deciding which are stroke
 * and which ground. Both steps must therefore get the same colours, and the received picture must
 * line up with the sent one pixel for pixel.
 */
#include "CallSignChart.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <cstdint>

namespace bench {
namespace {

// The seed is fixed, so every new instance gives the same sequence and charts of equal size and
// colours can be compared between runs.
class CallSigns {
public:
    QString next() {
        // One or two letters, a digit, two or three letters.
        QString s;
        const int prefix = 1 + pick(2), suffix = 2 + pick(2);
        for (int i = 0; i < prefix; ++i)
            s += QChar(kCallSignLetters[pick(sizeof kCallSignLetters - 1)]);
        s += QChar(kCallSignDigits[pick(sizeof kCallSignDigits - 1)]);
        for (int i = 0; i < suffix; ++i)
            s += QChar(kCallSignLetters[pick(sizeof kCallSignLetters - 1)]);
        return s;
    }

private:
    int pick(size_t n) {
        // Unsigned arithmetic wraps by design. The shift drops the low bits, which repeat quickly
        // in such a generator; n must not be zero.
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 8) % n);
    }
    uint32_t state_ = 2026u;
};

QFont boldSans(int capHeight) {
    static const int id = QFontDatabase::addApplicationFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    QFont f(families.isEmpty() ? QStringLiteral("DejaVu Sans") : families.first());
    f.setBold(true);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Pixel size for the cap height asked for.
    f.setPixelSize(100);
    const double cap = QFontMetricsF(f).capHeight();
    f.setPixelSize(std::max(4, static_cast<int>(std::lround(100.0 * capHeight / cap))));
    return f;
}

} // namespace

CallSignChart makeCallSignChart(int width, int height, const LetterColours& colours) {
    CallSignChart chart;
    chart.picture = QImage(width, height, QImage::Format_RGB32);
    chart.picture.fill(colours.ground);
    QPainter p(&chart.picture);
    p.setPen(colours.ink);
    CallSigns signs;
    // The rows share the height in proportion to the text's size: about a
    // third of the lines each.
    const int margin = 6;
    int y = margin;
    // Each row takes about twice its cap height, so a height of 256 gives 244 / 74, or 3 rows per
    // size.
    const int linesPerSize = std::max(1, (height - 2 * margin) / (2 * (16 + 12 + 9)));
    for (const int cap : kCapHeights) {
        const QFont font = boldSans(cap);
        p.setFont(font);
        const QFontMetricsF m(font);
        const int pitch = static_cast<int>(std::ceil(cap * 1.9));
        for (int k = 0; k < linesPerSize && y + pitch <= height - margin; ++k) {
            QString line, next = signs.next();
            // The sign that would overrun the width is dropped, and the next row begins with a
            // fresh one.
            while (m.horizontalAdvance(line.isEmpty() ? next : line + "  " + next) < width - 2 * margin) {
                line = line.isEmpty() ? next : line + "  " + next;
                next = signs.next();
            }
            const int baseline = y + static_cast<int>(std::lround(cap * 1.4));
            p.drawText(QPointF(margin, baseline), line);
            chart.lines.push_back({cap, QRect(0, y, width, pitch), line});
            y += pitch;
        }
    }
    return chart;
}

// Returns mean stroke luma minus mean ground luma for both pictures, so dark ink on a light ground
// gives negative values. Ink and ground must differ in luma, since inkShare divides by their
// difference.
StrokeContrast strokeContrast(const CallSignChart& chart, const LetterColours& colours, const QImage& received,
                              int capHeight) {
    auto luma = [](QRgb v) { return 0.299 * qRed(v) + 0.587 * qGreen(v) + 0.114 * qBlue(v); };
    const double ink = luma(colours.ink.rgb()), ground = luma(colours.ground.rgb());
    const QImage& sent = chart.picture;
    // The share of ink a pixel of the chart holds.
    auto inkShare = [&](int x, int y) { return (luma(sent.pixel(x, y)) - ground) / (ink - ground); };
    double sums[2][2] = {{0, 0}, {0, 0}}; // [stroke, ground][sent, received]
    double counts[2] = {0, 0};
    constexpr int kClear = 2;
    for (const TextLine& line : chart.lines) {
        if (line.capHeight != capHeight)
            continue;
        const QRect box = line.box.intersected(sent.rect()).intersected(received.rect());
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x) {
                int kind = -1;
                if (inkShare(x, y) >= 0.75) {
                    kind = 0;
                } else {
                    // Ground counts only when the 5 by 5 pixels around it hold almost no ink,
                    // which keeps blurred letter edges out of both means. Neighbours outside the
                    // picture count as clear.
                    bool clear = true;
                    for (int dy = -kClear; dy <= kClear && clear; ++dy)
                        for (int dx = -kClear; dx <= kClear && clear; ++dx)
                            clear = !sent.valid(x + dx, y + dy) || inkShare(x + dx, y + dy) < 0.02;
                    if (clear)
                        kind = 1;
                }
                if (kind < 0)
                    continue;
                sums[kind][0] += luma(sent.pixel(x, y));
                sums[kind][1] += luma(received.pixel(x, y));
                ++counts[kind];
            }
    }
    StrokeContrast c;
    // Without pixels of both kinds there is no mean to compare, and c stays as constructed.
    if (counts[0] > 0 && counts[1] > 0) {
        c.sent = sums[0][0] / counts[0] - sums[1][0] / counts[1];
        c.received = sums[0][1] / counts[0] - sums[1][1] / counts[1];
    }
    return c;
}

} // namespace bench
