#include "CallSignChart.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <cstdint>

namespace bench {
namespace {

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
    const int linesPerSize = std::max(1, (height - 2 * margin) / (2 * (16 + 12 + 9)));
    for (const int cap : kCapHeights) {
        const QFont font = boldSans(cap);
        p.setFont(font);
        const QFontMetricsF m(font);
        const int pitch = static_cast<int>(std::ceil(cap * 1.9));
        for (int k = 0; k < linesPerSize && y + pitch <= height - margin; ++k) {
            QString line, next = signs.next();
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

} // namespace bench
